#include "design/tvr_palette.h"

namespace tvr {

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

TvrPalette makeLight()
{
    TvrPalette p;
    p.canvas = argb(0xFFFBF9F5);
    p.background = argb(0xFFF5F2EB);
    p.surface = argb(0xFFFFFFFF);
    p.surfaceElevated = argb(0xFFFFFFFF);
    p.surfaceAccent = argb(0xFFFDF3EF);
    p.surfaceMuted = argb(0xFFFBF9F5);
    p.surfaceSubtle = argb(0xFFF7F5F0);
    p.surfaceHover = argb(0xFFF5F2EB);
    p.border = argb(0xFFE6E1D7);
    p.borderSubtle = argb(0xFFF5F2EB);
    p.borderStrong = argb(0xFFD6CFBF);
    p.textPrimary = argb(0xFF191816);
    p.textBody = argb(0xFF2A2723);
    p.textSecondary = argb(0xFF736C61);
    p.textTertiary = argb(0xFFA39B8E);
    p.accent = argb(0xFFD97757);
    p.accentHover = argb(0xFFD97757);
    p.accentPressed = argb(0xFFD97757);
    p.accentSoft = argb(0xFFFDF3EF);
    p.accentSoftStrong = argb(0xFFFCE5DB);
    p.accentBorder = argb(0x4DD97757);
    p.accentHoverOverlay = argb(0x24D97757);
    p.accentSplash = argb(0x18D97757);
    p.highlight = argb(0xFFD97706);
    p.highlightSoft = argb(0xFFFAF3E8);
    p.neutralAccent = argb(0xFF6E6E7A);
    p.danger = argb(0xFFD97757);
    p.dangerSoft = argb(0xFFFDF3EF);
    p.success = argb(0xFF16A34A);
    p.successSoft = argb(0xFFEFF5F2);
    p.warning = argb(0xFFD97706);
    p.warningSoft = argb(0xFFFAF3E8);
    p.alert = argb(0xFFD97706);
    p.alertSoft = argb(0xFFFAF3E8);
    p.cardShadow = {TvrShadow{argb(0x0D000000), 0, 1, 2, 0}};
    p.overlayShadow = {TvrShadow{argb(0x40000000), 0, 12, 24, -8}};
    p.isDark = false;
    return p;
}

TvrPalette makeDark()
{
    TvrPalette p;
    p.canvas = argb(0xFF08080A);
    p.background = argb(0xFF0E0E10);
    p.surface = argb(0xFF1A1A1E);
    p.surfaceElevated = argb(0xFF1A1A1E);
    p.surfaceAccent = argb(0xFF2A211F);
    p.surfaceMuted = argb(0xFF141416);
    p.surfaceSubtle = argb(0xFF1E1E22);
    p.surfaceHover = argb(0xFF222226);
    p.border = argb(0xFF2E2E34);
    p.borderSubtle = argb(0xFF222226);
    p.borderStrong = argb(0xFF3F3F46);
    p.textPrimary = argb(0xFFF4F4F6);
    p.textBody = argb(0xFFE4E4E7);
    p.textSecondary = argb(0xFFA0A0AB);
    p.textTertiary = argb(0xFF6E6E7A);
    p.accent = argb(0xFFD97757);
    p.accentHover = argb(0xFFD97757);
    p.accentPressed = argb(0xFFD97757);
    p.accentSoft = argb(0x1FD97757);
    p.accentSoftStrong = argb(0x33D97757);
    p.accentBorder = argb(0x47D97757);
    p.accentHoverOverlay = argb(0x24D97757);
    p.accentSplash = argb(0x18D97757);
    p.highlight = argb(0xFFFBBF24);
    p.highlightSoft = argb(0xFF1C1810);
    p.neutralAccent = argb(0xFFD97757);
    p.danger = argb(0xFFD97757);
    p.dangerSoft = argb(0x1FD97757);
    p.success = argb(0xFF34D399);
    p.successSoft = argb(0xFF121E17);
    p.warning = argb(0xFFFBBF24);
    p.warningSoft = argb(0xFF1C1810);
    p.alert = argb(0xFFFBBF24);
    p.alertSoft = argb(0xFF1C1810);
    p.cardShadow = {TvrShadow{argb(0xB3000000), 0, 4, 20, -2}};
    p.overlayShadow = {TvrShadow{argb(0xE6000000), 0, 18, 36, -10}};
    p.isDark = true;
    return p;
}

QVariantList shadowList(const QList<TvrShadow> &shadows)
{
    QVariantList list;
    list.reserve(shadows.size());
    for (const TvrShadow &s : shadows)
        list.append(QVariant::fromValue(s));
    return list;
}

} // namespace

const TvrPalette &TvrPalette::light()
{
    static const TvrPalette palette = makeLight();
    return palette;
}

const TvrPalette &TvrPalette::dark()
{
    static const TvrPalette palette = makeDark();
    return palette;
}

QVariantList TvrPalette::cardShadowList() const
{
    return shadowList(cardShadow);
}

QVariantList TvrPalette::overlayShadowList() const
{
    return shadowList(overlayShadow);
}

QColor TvrPalette::brandOverlay(bool enabled, bool pressed, bool hovered, bool focused)
{
    if (!enabled)
        return QColor(Qt::transparent);
    if (pressed)
        return argb(0x24D97757);
    if (hovered || focused)
        return argb(0x18D97757);
    return QColor(Qt::transparent);
}

} // namespace tvr
