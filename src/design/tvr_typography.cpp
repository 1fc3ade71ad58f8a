/*
 * Turns a named text style and a window width into a font, size, weight, line height and colour.
 * style() finds the style's row in one table, takes the size for the width class, applies the font
 * width curve unless the caller or the row opts out, and passes size times text scale to font().
 * font() sets the family list and converts pixels to points. The only state kept here is the
 * cached family list; ensureFontsLoaded() changes Qt's process-wide font database and substitution
 * table.
 */
#include "design/tvr_typography.h"

#include "design/tvr_palette.h"
#include "design/tvr_screen_util.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tvr {

namespace {

struct StyleSpec
{
    qreal compact;
    qreal medium;
    qreal expanded;
    int weight;
    qreal lineHeight;
    // A pointer to a palette member, not a colour, so the same row serves whichever palette
    // style() is given.
    QColor TvrPalette::*color;
    // Rows that leave this out follow the width curve; DialogTitle is the one that sets it to
    // false.
    bool scaled = true;
};

StyleSpec specFor(TvrTypography::Style style)
{
    using T = TvrTypography;
    constexpr int kDefault = T::kDefaultWeight;
    switch (style) {
    case T::PageTitle: return {20, 22, 24, 600, 1.18, &TvrPalette::textPrimary};
    case T::PageSubtitle: return {9, 10, 10, 600, 1.35, &TvrPalette::textSecondary};
    case T::PageDescription: return {12, 13, 14, kDefault, 1.5, &TvrPalette::textSecondary};
    case T::PanelTitle: return {13, 14, 15, 600, 1.25, &TvrPalette::textPrimary};
    case T::MobileSectionTitle: return {14, 15, 16, 600, 1.22, &TvrPalette::textPrimary};
    // Stays 18 at every width. dialogTitleStyle() repeats these numbers by hand, so change both
    // together.
    case T::DialogTitle: return {18, 18, 18, 500, 1.25, &TvrPalette::textPrimary, false};
    case T::Body: return {10, 11, 12, kDefault, 1.45, &TvrPalette::textBody};
    case T::BodyStrong: return {13, 14, 15, 600, 1.45, &TvrPalette::textBody};
    case T::Label: return {11, 12, 12, 700, 0, &TvrPalette::textBody};
    case T::Caption: return {10, 11, 11, 600, 0, &TvrPalette::textTertiary};
    case T::EmptyState: return {10, 11, 11, 400, 1.4, &TvrPalette::textSecondary};
    case T::StatValue: return {22, 24, 26, 600, 0, &TvrPalette::textPrimary};
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new style has no row.
    return {12, 12, 12, kDefault, 0, &TvrPalette::textBody};
}

// Qt converts point sizes with the primary screen's logical DPI; going through
// points keeps fractional pixel sizes that QFont::setPixelSize would round.
qreal logicalDpi()
{
    // With no application object or no screen the conversion falls back to 96, where 16 pixels
    // become 12 points.
    if (qGuiApp) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return std::round(screen->logicalDotsPerInchY());
    }
    return 96;
}

} // namespace

QStringList TvrTypography::fontFamilies()
{
    static const QStringList text{QStringLiteral("SourceHanSansSC"), QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("PingFang SC"),     QStringLiteral("Hiragino Sans GB"),
                                  QStringLiteral("Microsoft YaHei"), QStringLiteral("Segoe UI"),
                                  QStringLiteral("Arial")};
    // The font database needs the application; without one the text families stand alone.
    if (!qGuiApp)
        return text;
    // Last, so that it draws only what no text family has: emoji in answers
    // would otherwise show as boxes where the system's fallback has none.
    static const QStringList withEmoji = [] {
        QStringList families = text;
        if (QFontDatabase::hasFamily(emojiFontFamily()))
            families << emojiFontFamily();
        return families;
    }();
    // Built once, on the first call made with an application object, so an emoji family installed
    // later is not picked up.
    return withEmoji;
}

QString TvrTypography::emojiFontFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

QString TvrTypography::iconFontFamily()
{
    return QStringLiteral("Material Icons");
}

void TvrTypography::ensureFontsLoaded()
{
    // Serif headings name the design's serif family; the system's Noto Serif
    // CJK SC draws it.
    if (QFont::substitutes(QStringLiteral("TvrNotoSerifSC")).isEmpty())
        QFont::insertSubstitution(QStringLiteral("TvrNotoSerifSC"), QStringLiteral("Noto Serif CJK SC"));
    if (QFontDatabase::hasFamily(iconFontFamily()))
        return;
    static const char *const kIconFontFiles[] = {
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    };
    for (const char *path : kIconFontFiles) {
        const QString file = QString::fromLatin1(path);
        // addApplicationFont returns -1 for a file it cannot load; the loop then goes on to the
        // next path.
        if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
            return;
    }
}

// A size of 0 or less leaves Qt's default size in place. At 96 DPI, 18 pixels give 18 * 72 / 96 =
// 13.5 points.
QFont TvrTypography::font(qreal pixelSize, int weight)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    if (pixelSize > 0)
        f.setPointSizeF(pixelSize * 72.0 / logicalDpi());
    return f;
}

// The lower bounds are inclusive: for Body, 599 gives 10, 600 gives 11 and 900 gives 12.
qreal TvrTypography::baseSize(Style style, qreal width)
{
    const StyleSpec spec = specFor(style);
    if (width >= 900)
        return spec.expanded;
    if (width >= 600)
        return spec.medium;
    return spec.compact;
}

TvrTextStyle TvrTypography::style(Style style, qreal width, const TvrPalette &palette, bool scaled, qreal textScale)
{
    const StyleSpec spec = specFor(style);
    TvrTextStyle s;
    s.size = baseSize(style, width);
    if (scaled && spec.scaled)
        s.size *= TvrScreenUtil::fontScaleForWidth(width);
    s.weight = spec.weight;
    s.lineHeight = spec.lineHeight;
    s.color = palette.*spec.color;
    // The text scale is kept apart from size because lineHeightPixels() multiplies it in itself;
    // folding it into size would count it twice. A size of 18 with a text scale of 1.2 keeps size
    // 18 and builds the font for 21.6 pixels.
    s.textScale = textScale;
    s.font = font(s.size * textScale, s.weight);
    return s;
}

TvrTextStyle TvrTypography::dialogTitleStyle(const QColor &color, qreal textScale)
{
    TvrTextStyle s;
    s.size = 18;
    s.weight = 500;
    s.lineHeight = 1.25;
    s.color = color;
    s.textScale = textScale;
    s.font = font(s.size * textScale, s.weight);
    return s;
}

} // namespace tvr
