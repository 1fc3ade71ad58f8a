#pragma once

#include "domain/models/workbench_output_item.h"
#include "domain/models/workshop_preset_type.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tvr::workbench {

// Material icon glyphs the output card chooses between.
namespace glyph {
inline const QString help = QStringLiteral("\ue8fd");
inline const QString document = QStringLiteral("\ue873");
inline const QString trendingUp = QStringLiteral("\ue8e5");
inline const QString trackChanges = QStringLiteral("\ue8e1");
inline const QString barChart = QStringLiteral("\ue24b");
inline const QString sparkles = QStringLiteral("\ue65f");
inline const QString hierarchy = QStringLiteral("\ue97a");
inline const QString briefcase = QStringLiteral("\ue943");
inline const QString clock = QStringLiteral("\ue8b5");
inline const QString checkCircle = QStringLiteral("\ue86c");
} // namespace glyph

// The generation type an output is shown under: the first named preset of its
// agent, else its icon name, else "产出物".
QString outputTypeLabel(const WorkbenchOutputItem &output, const QList<WorkshopPresetType> &presets);
// The output's own expected time, else the first preset of its report type,
// else of its agent; "" when none says.
QString expectedTime(const WorkbenchOutputItem &output, const QList<WorkshopPresetType> &presets);
QString generatingHint(const QString &expectedTime);
// "hh:mm" today, "昨日 hh:mm", "M月d日 hh:mm" this year, else with the year.
QString outputTimeLabel(const WorkbenchOutputItem &output, const QDateTime &now);
// The icon of the first keyword row found in `text` (icon name + type label).
QString outputTypeIcon(const QString &text);
// SVG markup carried by a logo: the markup itself or a decoded data URL.
std::optional<QString> rawSvgFromLogo(const QString &logo);
bool looksLikeSvg(const QString &logo);
// Where a logo may come from: http(s) or an image packaged with the client.
enum class LogoSource { none, inlineSvg, packaged, remote, refused };
LogoSource logoSource(const QString &logo);

enum class BadgeKind { generating, pending, done };
BadgeKind badgeKind(const QString &statusText);
QString actionLabel(const QString &action);

// Agent filter: presets with equal group keys are offered once.
QString primaryGroupKey(const WorkshopPresetType &preset);
QList<WorkshopPresetType> primaryPresets(const QList<WorkshopPresetType> &presets);
int primaryAgentIdFor(const QList<WorkshopPresetType> &presets, int agentId);
std::optional<WorkshopPresetType> presetByAgentId(const QList<WorkshopPresetType> &presets, int agentId);
QString agentLabel(const WorkshopPresetType &preset);

// 2026/07/05 and 2026-07-05.
QString displayDate(const QDate &day);
QString apiDate(const QDate &day);
// 2026年3月5日, what a screen reader says for a day cell.
QString accessibleDayName(const QDate &day);

} // namespace tvr::workbench
