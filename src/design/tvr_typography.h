#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <algorithm>

namespace tvr {

class TvrPalette;

// One text style: font (size already scaled, text scale applied), colour and
// the line height as a multiple of the font size (0: the font's own).
class TvrTextStyle
{
    Q_GADGET
    Q_PROPERTY(QFont font MEMBER font CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(qreal lineHeightPixels READ lineHeightPixels CONSTANT)
public:
    QFont font;
    QColor color;
    qreal size = 0; // logical size before the platform text scale
    int weight = 400;
    qreal lineHeight = 0;
    qreal textScale = 1;

    // The line box in pixels, or 0 when the style keeps the font's own line height.
    qreal lineHeightPixels() const { return lineHeight > 0 ? size * textScale * lineHeight : 0; }
};

// The named text styles. Each has three sizes for the width classes below 600,
// 600 to 899 and from 900; the size then follows the font width curve.
class TvrTypography
{
    Q_GADGET
public:
    enum Style {
        PageTitle,
        PageSubtitle,
        PageDescription,
        PanelTitle,
        MobileSectionTitle,
        DialogTitle,
        Body,
        BodyStrong,
        Label,
        Caption,
        EmptyState,
        StatValue,
    };
    Q_ENUM(Style)

    static constexpr int kDefaultWeight = 400;

    // The family of every text and its fallbacks, in order. The system's Noto
    // Sans CJK SC stands in where the named family is not installed; the
    // colour emoji family comes last when it is installed.
    static QStringList fontFamilies();
    static QString emojiFontFamily();
    static QString iconFontFamily();
    // Registers the icon font file of the system when the family is missing.
    static void ensureFontsLoaded();
    // A font of the design family at a fractional logical pixel size.
    static QFont font(qreal pixelSize, int weight = kDefaultWeight);

    // The toolkit's default text theme is set 4 smaller, within 10 ... 96,
    // before the width curve (a 22 becomes fontValue(18), a 12 fontValue(10)).
    static qreal shrinkTextSize(qreal size) { return std::clamp(size - 4, 10.0, 96.0); }

    // The unscaled size of a style for a window width (before the width curve).
    static qreal baseSize(Style style, qreal width);
    // The full style for a window width. `scaled` is false until the window
    // metrics are known, and then sizes stay as designed.
    static TvrTextStyle style(Style style, qreal width, const TvrPalette &palette, bool scaled, qreal textScale);
    // The dialog title look in a given colour (18, not scaled, weight 500, 1.25).
    static TvrTextStyle dialogTitleStyle(const QColor &color, qreal textScale);
};

} // namespace tvr
