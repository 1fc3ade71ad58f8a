#pragma once

#include "views_models/chat/chat_question_text_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace tvr {

class ChatQuestionChipHighlighter;

// Binds a TextArea to the question text model: every edit of the field goes
// through the model and its corrections go back to the field; the chip's
// prefix is formatted so that it takes exactly the chip item's width (caret,
// selection and input method stay the field's own); the keys of the composer
// are handled before the field sees them.
class ChatQuestionInputController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(tvr::ChatQuestionTextModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The selected skill's label (empty: no chip) and the hint drawn behind a bare chip.
    Q_PROPERTY(QString agentLabel READ agentLabel WRITE setAgentLabel NOTIFY agentLabelChanged)
    Q_PROPERTY(QString inlineHint READ inlineHint WRITE setInlineHint NOTIFY inlineHintChanged)
    // Width the chip item needs; the prefix is laid out to exactly this width.
    Q_PROPERTY(qreal chipWidth READ chipWidth WRITE setChipWidth NOTIFY chipWidthChanged)
    // Whether Enter sends (the composer's rule).
    Q_PROPERTY(bool canSubmit READ canSubmit WRITE setCanSubmit NOTIFY canSubmitChanged)
    // Where the chip sits in the editor: its slot on the first line.
    Q_PROPERTY(QRectF chipRect READ chipRect NOTIFY chipRectChanged)

public:
    explicit ChatQuestionInputController(QObject *parent = nullptr);
    ~ChatQuestionInputController() override;

    QQuickItem *editor() const { return m_editor; }
    void setEditor(QQuickItem *editor);
    ChatQuestionTextModel *model() const { return m_model; }
    void setModel(ChatQuestionTextModel *model);
    QString agentLabel() const { return m_agentLabel; }
    void setAgentLabel(const QString &label);
    QString inlineHint() const { return m_inlineHint; }
    void setInlineHint(const QString &hint);
    qreal chipWidth() const { return m_chipWidth; }
    void setChipWidth(qreal width);
    bool canSubmit() const { return m_canSubmit; }
    void setCanSubmit(bool canSubmit);
    QRectF chipRect() const { return m_chipRect; }

    void classBegin() override {}
    // The field is bound once the component is complete: a TextArea under
    // construction does not report its edits yet.
    void componentComplete() override;

signals:
    void editorChanged();
    void modelChanged();
    void agentLabelChanged();
    void inlineHintChanged();
    void chipWidthChanged();
    void canSubmitChanged();
    void chipRectChanged();
    void submitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void syncFromEditor();
    void updateChipRect();
    void scheduleRehighlight();

private:
    void attach();
    void detach();
    void applyLeadingAgent();
    void syncFromModel();
    QString editorText() const;
    ChatQuestionTextValue readEditor() const;
    void writeEditor(const ChatQuestionTextValue &value);
    bool handleKeyPress(QKeyEvent *event);
    void configureHighlighter();
    void rehighlight();

    QPointer<QQuickItem> m_editor;
    QPointer<ChatQuestionTextModel> m_model;
    QPointer<QTextDocument> m_document;
    QPointer<ChatQuestionChipHighlighter> m_highlighter;
    QList<QMetaObject::Connection> m_connections;
    QString m_agentLabel;
    QString m_inlineHint;
    qreal m_chipWidth = 0;
    bool m_canSubmit = false;
    QRectF m_chipRect;
    bool m_complete = false;
    bool m_writing = false;
    bool m_applying = false;
    bool m_rehighlightPending = false;
};

} // namespace tvr
