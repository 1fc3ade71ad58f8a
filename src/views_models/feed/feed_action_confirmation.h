#pragma once

#include "views_models/feed/feed_action_handler.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

template<typename T>
class QPromise;

namespace tvr {

// Asks the window's confirmation dialog whether to carry out a card action
// and waits for its answer. One question at a time: a newer one answers the
// open one false, and so does the end of this object.
class FeedActionConfirmation : public QObject
{
    Q_OBJECT

public:
    explicit FeedActionConfirmation(QObject *parent = nullptr);
    ~FeedActionConfirmation() override;

    static QString titleFor(const QString &label);
    static QString textFor(const QString &label);

    // True only when the user accepted; false without a dialog to ask.
    QCoro::Task<bool> confirm(QString label);

    // The handler's confirmation through `confirmation`; false once it is gone.
    static FeedActionHandler::Confirm confirmFunction(FeedActionConfirmation *confirmation);

    // The dialog's answer; one for a request that is no longer open is ignored.
    Q_INVOKABLE void answer(int requestId, bool accepted);

signals:
    void confirmRequested(int requestId, const QString &title, const QString &text);

private:
    // Answers the open request, if any.
    void settle(bool accepted);

    int m_lastRequest = 0;
    int m_openRequest = 0;
    std::shared_ptr<QPromise<bool>> m_open;
};

} // namespace tvr
