#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>

namespace tvr {

// One box shadow of the design system (a colour, an offset, a blur and a spread).
class TvrShadow
{
    Q_GADGET
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal offsetX MEMBER offsetX CONSTANT)
    Q_PROPERTY(qreal offsetY MEMBER offsetY CONSTANT)
    Q_PROPERTY(qreal blur MEMBER blur CONSTANT)
    Q_PROPERTY(qreal spread MEMBER spread CONSTANT)
public:
    QColor color;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal blur = 0;
    qreal spread = 0;

    bool operator==(const TvrShadow &) const = default;
};

// The design system's colours. Exactly two instances exist, light() and dark();
// every view takes its colours from the one of the current theme brightness.
class TvrPalette
{
    Q_GADGET
#define TVR_PALETTE_SLOT(name) Q_PROPERTY(QColor name MEMBER name CONSTANT)
    TVR_PALETTE_SLOT(canvas)
    TVR_PALETTE_SLOT(background)
    TVR_PALETTE_SLOT(surface)
    TVR_PALETTE_SLOT(surfaceElevated)
    TVR_PALETTE_SLOT(surfaceAccent)
    TVR_PALETTE_SLOT(surfaceMuted)
    TVR_PALETTE_SLOT(surfaceSubtle)
    TVR_PALETTE_SLOT(surfaceHover)
    TVR_PALETTE_SLOT(border)
    TVR_PALETTE_SLOT(borderSubtle)
    TVR_PALETTE_SLOT(borderStrong)
    TVR_PALETTE_SLOT(textPrimary)
    TVR_PALETTE_SLOT(textBody)
    TVR_PALETTE_SLOT(textSecondary)
    TVR_PALETTE_SLOT(textTertiary)
    TVR_PALETTE_SLOT(accent)
    TVR_PALETTE_SLOT(accentText)
    TVR_PALETTE_SLOT(successText)
    TVR_PALETTE_SLOT(warningText)
    TVR_PALETTE_SLOT(accentStrong)
    TVR_PALETTE_SLOT(accentHover)
    TVR_PALETTE_SLOT(accentPressed)
    TVR_PALETTE_SLOT(accentSoft)
    TVR_PALETTE_SLOT(accentSoftStrong)
    TVR_PALETTE_SLOT(accentBorder)
    TVR_PALETTE_SLOT(accentHoverOverlay)
    TVR_PALETTE_SLOT(accentSplash)
    TVR_PALETTE_SLOT(highlight)
    TVR_PALETTE_SLOT(highlightSoft)
    TVR_PALETTE_SLOT(neutralAccent)
    TVR_PALETTE_SLOT(danger)
    TVR_PALETTE_SLOT(dangerSoft)
    TVR_PALETTE_SLOT(success)
    TVR_PALETTE_SLOT(successSoft)
    TVR_PALETTE_SLOT(warning)
    TVR_PALETTE_SLOT(warningSoft)
    TVR_PALETTE_SLOT(alert)
    TVR_PALETTE_SLOT(alertSoft)
    TVR_PALETTE_SLOT(scrim)
    TVR_PALETTE_SLOT(disabledBackground)
    TVR_PALETTE_SLOT(disabledText)
#undef TVR_PALETTE_SLOT
    Q_PROPERTY(QVariantList cardShadow READ cardShadowList CONSTANT)
    Q_PROPERTY(QVariantList overlayShadow READ overlayShadowList CONSTANT)
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)

public:
    // The accent is the same in both palettes; many views use it directly.
    static constexpr QRgb kAccent = 0xFFD97757;

    static const TvrPalette &light();
    static const TvrPalette &dark();
    static const TvrPalette &forDark(bool dark) { return dark ? TvrPalette::dark() : light(); }

    // A default-constructed value is empty; QML needs it for its value type.
    TvrPalette() = default;

    QColor canvas, background, surface, surfaceElevated, surfaceAccent, surfaceMuted, surfaceSubtle,
        surfaceHover, border, borderSubtle, borderStrong, textPrimary, textBody, textSecondary,
        textTertiary, accent, accentHover, accentPressed, accentSoft, accentSoftStrong, accentBorder,
        accentHoverOverlay, accentSplash, highlight, highlightSoft, neutralAccent, danger, dangerSoft,
        success, successSoft, warning, warningSoft, alert, alertSoft;
    // The accent's, success's and warning's hues as text or a meaningful icon
    // on a page, card or their soft fills: in light the plain colours are
    // fills and lines and read at only about 3:1 on white.
    QColor accentText, successText, warningText;
    // The accent's hue as the fill of a white label (primary buttons, badges,
    // selected chips): the plain accent carries white at only about 3:1.
    QColor accentStrong;
    // The dimming behind every modal sheet, dialog and drawer: darker than the
    // page in both themes (a light tint would lighten a dark page).
    QColor scrim;
    // An action that cannot act: its fill and its text, legible but plainly off.
    QColor disabledBackground, disabledText;
    QList<TvrShadow> cardShadow;
    QList<TvrShadow> overlayShadow;
    bool isDark = false;

    QVariantList cardShadowList() const;
    QVariantList overlayShadowList() const;

    bool operator==(const TvrPalette &) const = default;

    // The state-dependent overlay of buttons and icon buttons: disabled wins,
    // then pressed, hovered and focused.
    static QColor brandOverlay(bool enabled, bool pressed, bool hovered, bool focused);
};

} // namespace tvr
