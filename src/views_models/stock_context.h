#pragma once

#include <QObject>
#include <QString>

namespace tvr {

// The company bound to the signed-in user, provided to every page.
class StockContext final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(QString stockName READ stockName NOTIFY changed)

public:
    explicit StockContext(QObject *parent = nullptr);

    QString stockCode() const { return m_stockCode; }
    QString stockName() const { return m_stockName; }

    // Forgets the bound company locally (logout and the like).
    void clearLocal();

Q_SIGNALS:
    void changed();

private:
    QString m_stockCode;
    QString m_stockName;
};

} // namespace tvr
