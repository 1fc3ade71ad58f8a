#pragma once

#include <QString>
#include <QVariantList>

namespace tvr {

// One entry of a row's menu as the special cards draw it: the caption
// ("查阅" for any view-report wording) and whether it may be chosen.
struct SpecialCardMenuEntry
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString label;
    bool enabled = true;
};

// A tab chip or a filter option: the key a tap names and its caption.
struct SpecialCardChoice
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString key;
    QString label;
};

// One row of a workbench panel, ready to draw. Tones name colours the view
// maps onto the palette: "green", "warning", "accent", "tertiary", "primary".
struct AgentWorkbenchRowView
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString statusText MEMBER statusText)
    Q_PROPERTY(QString statusTone MEMBER statusTone)
    Q_PROPERTY(QString stockText MEMBER stockText)
    Q_PROPERTY(QString level MEMBER level)
    Q_PROPERTY(QString levelTone MEMBER levelTone)
    Q_PROPERTY(QVariantList menu MEMBER menu)

public:
    QString key; // the row's id, or its position when the id is empty
    QString id;
    QString title;
    QString subtitle;
    QString time;
    QString statusText;
    QString statusTone;
    QString stockText;
    QString level;
    QString levelTone;
    QVariantList menu; // SpecialCardMenuEntry of the row's actions
};

} // namespace tvr
