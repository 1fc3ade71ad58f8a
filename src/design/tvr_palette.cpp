/*
 * Builds the light and dark palettes once, on first use, and hands out references to them for the
 * rest of the run. Both builders must fill the same set of fields, because a forgotten one stays
 * an invalid default QColor without any compile error. The file also converts shadows into a form
 * QML can iterate and picks the overlay for a button's state. Colours are written as 0xAARRGGBB.
 */
#include "design/tvr_palette.h"

namespace tvr {

namespace {

QColor paletteColor(QRgb value)
{
    // fromRgba keeps the alpha byte, whereas the QColor constructor taking a QRgb would make every
    // colour opaque. For 0x4DD97757 the alpha is 0x4D, 77 of 255, or about 30 percent.
    return QColor::fromRgba(value);
}

// Several roles share a value here, such as surface and surfaceElevated, but views pick by role,
// so each can be changed alone.
TvrPalette makeLight()
{
    TvrPalette p;
    p.canvas = paletteColor(0xFFFBF9F5);
    p.background = paletteColor(0xFFF5F2EB);
    p.surface = paletteColor(0xFFFFFFFF);
    p.surfaceElevated = paletteColor(0xFFFFFFFF);
    p.surfaceAccent = paletteColor(0xFFFDF3EF);
    p.surfaceMuted = paletteColor(0xFFFBF9F5);
    p.surfaceSubtle = paletteColor(0xFFF7F5F0);
    p.surfaceHover = paletteColor(0xFFF5F2EB);
    // Lines and control edges: 3:1 at least on every page and card fill.
    p.border = paletteColor(0xFF8C8374);
    p.borderSubtle = paletteColor(0xFF938A7B);
    p.borderStrong = paletteColor(0xFF7E7668);
    p.textPrimary = paletteColor(0xFF191816);
    p.textBody = paletteColor(0xFF2A2723);
    // Tertiary text (captions, times, hints) still reads at 4.5:1 on every fill.
    p.textSecondary = paletteColor(0xFF655E54);
    p.textTertiary = paletteColor(0xFF736C61);
    // Repeats TvrPalette::kAccent, which views also use directly. A new accent has to be changed
    // there, in both builders and in the overlays of brandOverlay().
    p.accent = paletteColor(0xFFD97757);
    p.accentText = paletteColor(0xFFAB4727);
    p.accentStrong = paletteColor(0xFFB74C29);
    p.accentHover = paletteColor(0xFFD97757);
    p.accentPressed = paletteColor(0xFFD97757);
    p.accentSoft = paletteColor(0xFFFDF3EF);
    p.accentSoftStrong = paletteColor(0xFFFCE5DB);
    p.accentBorder = paletteColor(0x4DD97757);
    p.accentHoverOverlay = paletteColor(0x24D97757);
    p.accentSplash = paletteColor(0x18D97757);
    p.highlight = paletteColor(0xFFD97706);
    p.highlightSoft = paletteColor(0xFFFAF3E8);
    p.neutralAccent = paletteColor(0xFF6E6E7A);
    // In both palettes danger has the same value as the accent, so colour alone does not set a
    // dangerous action apart.
    p.danger = paletteColor(0xFFD97757);
    p.dangerSoft = paletteColor(0xFFFDF3EF);
    p.success = paletteColor(0xFF16A34A);
    p.successText = paletteColor(0xFF117E39);
    p.successSoft = paletteColor(0xFFEFF5F2);
    p.warning = paletteColor(0xFFD97706);
    p.warningText = paletteColor(0xFFA45A05);
    p.warningSoft = paletteColor(0xFFFAF3E8);
    p.alert = paletteColor(0xFFD97706);
    p.alertSoft = paletteColor(0xFFFAF3E8);
    // 0x73 is 115 of 255, so about 45 percent of a near-black covers the page.
    p.scrim = paletteColor(0x73191816);
    p.disabledBackground = paletteColor(0xFFEFEBE4);
    p.disabledText = paletteColor(0xFF6F685E);
    // The values are positional: colour, x offset, y offset, blur, spread. This one falls 1 down
    // with a blur of 2.
    p.cardShadow = {TvrShadow{paletteColor(0x0D000000), 0, 1, 2, 0}};
    // The negative spread shrinks the shadow by 8 on each side before the blur, so it shows mostly
    // below the panel.
    p.overlayShadow = {TvrShadow{paletteColor(0x40000000), 0, 12, 24, -8}};
    p.isDark = false;
    return p;
}

TvrPalette makeDark()
{
    TvrPalette p;
    p.canvas = paletteColor(0xFF08080A);
    p.background = paletteColor(0xFF0E0E10);
    p.surface = paletteColor(0xFF1A1A1E);
    p.surfaceElevated = paletteColor(0xFF1A1A1E);
    p.surfaceAccent = paletteColor(0xFF2A211F);
    p.surfaceMuted = paletteColor(0xFF141416);
    p.surfaceSubtle = paletteColor(0xFF1E1E22);
    p.surfaceHover = paletteColor(0xFF222226);
    // Lines and control edges: 3:1 at least on every page and card fill.
    p.border = paletteColor(0xFF74747C);
    p.borderSubtle = paletteColor(0xFF6C6C74);
    p.borderStrong = paletteColor(0xFF82828C);
    p.textPrimary = paletteColor(0xFFF4F4F6);
    p.textBody = paletteColor(0xFFE4E4E7);
    p.textSecondary = paletteColor(0xFFA0A0AB);
    p.textTertiary = paletteColor(0xFF8C8C97);
    p.accent = paletteColor(0xFFD97757);
    p.accentText = paletteColor(0xFFDD8669);
    p.accentStrong = paletteColor(0xFFB74C29);
    p.accentHover = paletteColor(0xFFD97757);
    p.accentPressed = paletteColor(0xFFD97757);
    // Translucent here but opaque in the light palette, so the visible result depends on the fill
    // beneath it.
    p.accentSoft = paletteColor(0x1FD97757);
    p.accentSoftStrong = paletteColor(0x33D97757);
    p.accentBorder = paletteColor(0x47D97757);
    p.accentHoverOverlay = paletteColor(0x24D97757);
    p.accentSplash = paletteColor(0x18D97757);
    p.highlight = paletteColor(0xFFFBBF24);
    p.highlightSoft = paletteColor(0xFF1C1810);
    // In dark this role takes the accent itself, while in light it is a grey.
    p.neutralAccent = paletteColor(0xFFD97757);
    p.danger = paletteColor(0xFFD97757);
    p.dangerSoft = paletteColor(0x1FD97757);
    p.success = paletteColor(0xFF34D399);
    p.successText = paletteColor(0xFF34D399);
    p.successSoft = paletteColor(0xFF121E17);
    p.warning = paletteColor(0xFFFBBF24);
    p.warningText = paletteColor(0xFFFBBF24);
    p.warningSoft = paletteColor(0xFF1C1810);
    p.alert = paletteColor(0xFFFBBF24);
    p.alertSoft = paletteColor(0xFF1C1810);
    // Denser than in light, 0x99 or 60 percent, since a dark page leaves less room to darken.
    p.scrim = paletteColor(0x99000000);
    p.disabledBackground = paletteColor(0xFF26262B);
    p.disabledText = paletteColor(0xFF8E8E99);
    p.cardShadow = {TvrShadow{paletteColor(0xB3000000), 0, 4, 20, -2}};
    p.overlayShadow = {TvrShadow{paletteColor(0xE6000000), 0, 18, 36, -10}};
    p.isDark = true;
    return p;
}

// QML cannot read a QList of a custom gadget as a plain list, so each shadow is wrapped in a
// QVariant; order is kept and an empty list stays empty.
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
    // A function-local static is built on the first call, thread-safely, and lives until exit, so
    // callers may keep the reference.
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
    // The order of the tests is the priority: a disabled button that is still pressed gets no
    // overlay.
    if (!enabled)
        return QColor(Qt::transparent);
    // Same value as accentHoverOverlay in both palettes, about 14 percent alpha.
    if (pressed)
        return paletteColor(0x24D97757);
    // Focus looks like hover, at about 9 percent, the value of accentSplash.
    if (hovered || focused)
        return paletteColor(0x18D97757);
    return QColor(Qt::transparent);
}

} // namespace tvr
