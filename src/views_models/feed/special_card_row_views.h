#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

namespace tvr {

// The colours the special cards draw a status, level or channel in
// (SpecialCardTone.Green ...); the server's words are read once where they
// enter a card's state, and the view maps each value onto the palette.
namespace SpecialCardTones {
Q_NAMESPACE

enum class Tone { Primary, Green, Warning, Accent, Tertiary };
Q_ENUM_NS(Tone)

} // namespace SpecialCardTones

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

    bool operator==(const SpecialCardMenuEntry &) const = default;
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

// One row of a workbench panel, ready to draw.
struct AgentWorkbenchRowView
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString statusText MEMBER statusText)
    // The tones reach QML as ints (SpecialCardTone values): a gadget's enum
    // property arrives in a typed QML function as an opaque value in Qt 6.4.
    Q_PROPERTY(int statusTone READ statusToneValue)
    Q_PROPERTY(QString stockText MEMBER stockText)
    Q_PROPERTY(QString level MEMBER level)
    Q_PROPERTY(int levelTone READ levelToneValue)
    Q_PROPERTY(QList<tvr::SpecialCardMenuEntry> menu MEMBER menu)

public:
    QString key; // the row's id, or its position when the id is empty
    QString id;
    QString title;
    QString subtitle;
    QString time;
    QString statusText;
    SpecialCardTones::Tone statusTone = SpecialCardTones::Tone::Primary;
    QString stockText;
    QString level;
    SpecialCardTones::Tone levelTone = SpecialCardTones::Tone::Primary;
    QList<SpecialCardMenuEntry> menu; // the row's actions

    int statusToneValue() const { return int(statusTone); }
    int levelToneValue() const { return int(levelTone); }

    // The row's " · " line as styled text for one Text item: the time, the
    // status (bold, in `statusColor`), the stock and the subtitle, in that
    // order, each escaped; parts not asked for or empty are left out.
    Q_INVOKABLE QString metaLine(bool withTime, bool withStatus, bool withStock, bool withSubtitle,
                                 const QColor &statusColor) const;
};

} // namespace tvr
