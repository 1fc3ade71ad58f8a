/*
 * Reads what the push kinds share by visiting the variant, so a new kind compiles only with the
 * same member names.
 */
#include "domain/models/push_actions.h"

namespace tvr {

const RawPushEnvelope &PushAction::envelope() const
{
    // The explicit return type keeps a reference into m_kind; a deduced one would return a
    // dangling copy.
    return std::visit([](const auto &kind) -> const RawPushEnvelope & { return kind.envelope; }, m_kind);
}

const PushStockReference &PushAction::stock() const
{
    return std::visit([](const auto &kind) -> const PushStockReference & { return kind.stock; }, m_kind);
}

QString PushAction::routeCode() const
{
    // A reference type cannot qualify routeCode, hence the decay.
    return std::visit([](const auto &kind) { return std::decay_t<decltype(kind)>::routeCode; }, m_kind);
}

QString PushAction::routeArgument() const
{
    return std::visit([](const auto &kind) { return kind.routeArgument(); }, m_kind);
}

QString PushAction::deduplicationKey() const
{
    const QString messageId = envelope().messageId;
    if (!messageId.isEmpty())
        return QStringLiteral("message:") + messageId;
    // An empty argument keeps its separators: a report list for stock A1 gives
    // "business:ai_visual_list||A1".
    return QStringLiteral("business:") + routeCode() + QLatin1Char('|') + routeArgument() + QLatin1Char('|')
        + stock().code;
}

} // namespace tvr
