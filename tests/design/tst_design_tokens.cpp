/*
 * Checks the design tokens as numbers: palette colours by contrast and luminance, and font,
 * spacing and layout values by window width. Palette tests mostly fetch colours by property name
 * through the meta-object, lay translucent ones over what is beneath, and compare the result with
 * a threshold. Size tests call static scale functions or go through the TvrScreenUtil singleton,
 * whose metrics are shared state that cleanup() resets. Many expected sizes are a base value times
 * the scale for the width, so a change to a scale curve also shows up in the spacing, layout and
 * typography tests.
 */
#include "design/tvr_adaptive_layout.h"
#include "design/tvr_palette.h"
#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"
#include "support/colour_contrast.h"
#include "support/test_main.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMetaProperty>
#include <QRawFont>
#include <QTextLayout>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

// Makes ScreenMetrics usable as a data column in rebuildRule_data(). The macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(tvr::ScreenMetrics)

using namespace tvr;
using tvr::test::contrastRatio;
using tvr::test::over;
using tvr::test::relativeLuminance;

namespace {

// Looks a colour up by its property name, so that test tables can hold plain strings. The name
// must match a property of TvrPalette exactly: an unknown one gives an invalid QColor, not a
// failure at this point.
QColor slot(const TvrPalette &palette, const char *name)
{
    const QMetaObject &meta = TvrPalette::staticMetaObject;
    const int index = meta.indexOfProperty(name);
    if (index < 0)
        return {};
    return meta.property(index).readOnGadget(&palette).value<QColor>();
}

} // namespace

class TstDesignTokens : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row. The metrics live in a
    // singleton, so a width or text scale left behind would scale the values of the tests that
    // follow.
    void cleanup() { TvrScreenUtil::instance().setMetrics({}); }

    // Every colour role is given in both themes: a role added to one palette only
    // would draw transparent black in the other.
    void everyColourSetInBothThemes()
    {
        const QMetaObject &meta = TvrPalette::staticMetaObject;
        int colours = 0;
        // Walks the properties that TvrPalette itself declares, so a new colour role is covered
        // without touching the test. Properties of other types are skipped.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            if (property.metaType() != QMetaType::fromType<QColor>())
                continue;
            ++colours;
            for (const bool dark : {false, true}) {
                const QColor colour = property.readOnGadget(&TvrPalette::forDark(dark)).value<QColor>();
                QVERIFY2(colour.isValid() && colour.alpha() > 0,
                         qPrintable(QStringLiteral("%1 in %2").arg(property.name(), dark ? "dark" : "light")));
            }
        }
        // Without this the test would pass when the loop found no colour at all.
        QVERIFY(colours > 0);
    }

    // Text keeps its order of emphasis on every surface: primary over
    // secondary over tertiary.
    void textEmphasisOrder_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("fill");
        for (const bool dark : {false, true}) {
            for (const char *fill : {"canvas", "background", "surface", "surfaceMuted", "surfaceSubtle", "surfaceAccent"})
                QTest::addRow("%s %s", dark ? "dark" : "light", fill) << dark << QByteArray(fill);
        }
    }

    void textEmphasisOrder()
    {
        QFETCH(bool, dark);
        QFETCH(QByteArray, fill);
        const TvrPalette &p = TvrPalette::forDark(dark);
        const QColor ground = slot(p, fill);
        const qreal primary = contrastRatio(p.textPrimary, ground);
        const qreal body = contrastRatio(p.textBody, ground);
        const qreal secondary = contrastRatio(p.textSecondary, ground);
        const qreal tertiary = contrastRatio(p.textTertiary, ground);
        // Body text may equal primary in contrast; the steps down to secondary and tertiary must
        // be strict.
        QVERIFY2(primary >= body && body > secondary && secondary > tertiary,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(primary).arg(body).arg(secondary).arg(tertiary)));
    }

    // Lines and control edges drawn in the border colours reach 3:1 on every
    // page and card fill, keeping their order: subtle, plain, strong.
    void bordersVisible_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("fill");
        for (const bool dark : {false, true}) {
            for (const char *fill : {"canvas", "background", "surface", "surfaceElevated", "surfaceMuted",
                                     "surfaceSubtle", "surfaceHover"})
                QTest::addRow("%s %s", dark ? "dark" : "light", fill) << dark << QByteArray(fill);
        }
    }

    void bordersVisible()
    {
        QFETCH(bool, dark);
        QFETCH(QByteArray, fill);
        const TvrPalette &p = TvrPalette::forDark(dark);
        const QColor ground = slot(p, fill);
        const qreal subtle = contrastRatio(p.borderSubtle, ground);
        const qreal plain = contrastRatio(p.border, ground);
        const qreal strong = contrastRatio(p.borderStrong, ground);
        // Checking 3:1 on the subtle border is enough, since the order check puts the other two at
        // or above it.
        QVERIFY2(subtle >= 3 && subtle <= plain && plain <= strong,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(subtle).arg(plain).arg(strong)));
    }

    void shadows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QList<qreal>>("geometry"); // offset x, offset y, blur, spread
        // Colours are written as 0xAARRGGBB, the layout rgba() returns: 0x40000000 is black with
        // an alpha of 64 out of 255, about 25 percent.
        QTest::newRow("light card") << false << false << 0x0D000000u << QList<qreal>{0, 1, 2, 0};
        QTest::newRow("light overlay") << false << true << 0x40000000u << QList<qreal>{0, 12, 24, -8};
        QTest::newRow("dark card") << true << false << 0xB3000000u << QList<qreal>{0, 4, 20, -2};
        QTest::newRow("dark overlay") << true << true << 0xE6000000u << QList<qreal>{0, 18, 36, -10};
    }

    void shadows()
    {
        QFETCH(bool, dark);
        QFETCH(bool, overlay);
        QFETCH(quint32, color);
        QFETCH(QList<qreal>, geometry);
        const TvrPalette &p = TvrPalette::forDark(dark);
        const QList<TvrShadow> &list = overlay ? p.overlayShadow : p.cardShadow;
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].color.rgba(), color);
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<qreal>{list[0].offsetX, list[0].offsetY, list[0].blur, list[0].spread}), geometry);
        QCOMPARE(p.isDark, dark);
    }

    // Text that must stay readable, on the fill it is drawn on (a translucent
    // fill laid over the surface beneath it first).
    void legiblePairs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("fill");
        QTest::addColumn<QByteArray>("beneath");
        // Where beneath repeats the fill, the fill is taken as opaque: laid over itself it stays
        // the same colour.
        const struct { const char *text, *fill, *beneath; } rows[] = {
            {"textSecondary", "accentSoft", "surface"},
            {"disabledText", "disabledBackground", "disabledBackground"},
            // Links, text buttons and marked labels in the accent's hue.
            {"accentText", "accentSoft", "surface"},
            {"accentText", "accentSoftStrong", "surface"},
            {"accentText", "accentSoft", "background"},
            {"successText", "successSoft", "successSoft"},
            {"warningText", "warningSoft", "warningSoft"},
        };
        // Each theme gets the 7 pairs above plus 7 texts on 8 fills, 63 rows, so 126 in total.
        for (const bool dark : {false, true}) {
            for (const auto &r : rows) {
                QTest::addRow("%s %s on %s", dark ? "dark" : "light", r.text, r.fill)
                    << dark << QByteArray(r.text) << QByteArray(r.fill) << QByteArray(r.beneath);
            }
            // Reading text on every opaque surface a page or card is drawn on.
            for (const char *text : {"textPrimary", "textBody", "textSecondary", "textTertiary", "accentText", "successText",
                                     "warningText"}) {
                for (const char *fill : {"canvas", "background", "surface", "surfaceElevated", "surfaceMuted",
                                         "surfaceSubtle", "surfaceHover", "surfaceAccent"}) {
                    QTest::addRow("%s %s on %s", dark ? "dark" : "light", text, fill)
                        << dark << QByteArray(text) << QByteArray(fill) << QByteArray(fill);
                }
            }
        }
    }

    void legiblePairs()
    {
        QFETCH(bool, dark);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, fill);
        QFETCH(QByteArray, beneath);
        const TvrPalette &p = TvrPalette::forDark(dark);
        // The fill is the upper layer and beneath the lower one; contrast is measured against the
        // colour that results.
        const QColor ground = over(slot(p, fill), slot(p, beneath));
        const qreal ratio = contrastRatio(slot(p, text), ground);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
    }

    // Primary buttons, badges and selected chips set their labels (normal-size
    // text, bold or not) on the strong accent: 4.5:1 in both themes. The fill
    // keeps the accent's hue and stands out from the card as a control (3:1).
    void labelOnStrongAccent_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("label");
        QTest::newRow("light white") << false << QColor(Qt::white);
        QTest::newRow("dark white") << true << QColor(Qt::white);
        // The agent list's badge in dark sets the primary text colour.
        QTest::newRow("dark primary text") << true << TvrPalette::dark().textPrimary;
    }

    void labelOnStrongAccent()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, label);
        const TvrPalette &p = TvrPalette::forDark(dark);
        const qreal ratio = contrastRatio(label, p.accentStrong);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
        // hslHueF() runs from 0 to 1, so the difference is multiplied by 360 and may be at most 3
        // degrees.
        QVERIFY2(std::abs(p.accentStrong.hslHueF() - p.accent.hslHueF()) * 360 <= 3,
                 qPrintable(p.accentStrong.name()));
        const qreal edge = contrastRatio(p.accentStrong, p.surface);
        QVERIFY2(edge >= 3, qPrintable(QStringLiteral("fill on surface %1").arg(edge)));
    }

    // The modal scrim dims whatever lies beneath: over a dark page it must not lighten it.
    void scrimDarkens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("beneath");
        for (const bool dark : {false, true}) {
            for (const char *name : {"canvas", "background", "surface", "surfaceSubtle", "accent"})
                QTest::addRow("%s %s", dark ? "dark" : "light", name) << dark << QByteArray(name);
        }
    }

    void scrimDarkens()
    {
        QFETCH(bool, dark);
        QFETCH(QByteArray, beneath);
        const TvrPalette &p = TvrPalette::forDark(dark);
        const QColor base = slot(p, beneath);
        const qreal before = relativeLuminance(base);
        const qreal after = relativeLuminance(over(p.scrim, base));
        // The scrim has to take away at least 40 percent of the luminance: a base of 0.5 may end
        // at 0.3 at most. A scrim lighter than a dark page would raise the value and fail.
        QVERIFY2(after <= 0.6 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    }

    void brandOverlay_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<quint32>("expected");
        // The rows fix which state wins: disabled over the rest, then pressed over hovered, while
        // hovered and focused share one colour. Pressed and hovered differ only in alpha: 0x24 is
        // 36 of 255, about 14 percent, and 0x18 is 24, about 9 percent.
        QTest::newRow("disabled while pressed") << false << true << true << true << 0x00000000u;
        QTest::newRow("pressed") << true << true << true << false << 0x24D97757u;
        QTest::newRow("hovered") << true << false << true << false << 0x18D97757u;
        QTest::newRow("focused") << true << false << false << true << 0x18D97757u;
        QTest::newRow("idle") << true << false << false << false << 0x00000000u;
    }

    void brandOverlay()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, hovered);
        QFETCH(bool, focused);
        QFETCH(quint32, expected);
        QCOMPARE(TvrPalette::brandOverlay(enabled, pressed, hovered, focused).rgba(), expected);
    }

    void fontScaleForWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("scale");
        // The expected values fit a curve in pieces: width / 375 below 375 but not under 0.95, 1.0
        // up to 390, width / 390 above that but not over 1.06, then a straight fall from 1.06 at
        // 430 to 1.0 at 600. For 515, halfway along the fall, that gives 1.06 - 0.06 * 85 / 170 =
        // 1.03. The pairs 430 and 431, 599 and 600 sit at the ends of the fall.
        QTest::newRow("320") << 320.0 << 0.95;
        QTest::newRow("360") << 360.0 << 0.96;
        QTest::newRow("375") << 375.0 << 1.0;
        QTest::newRow("390") << 390.0 << 1.0;
        QTest::newRow("400") << 400.0 << 1.02564;
        QTest::newRow("420") << 420.0 << 1.06;
        QTest::newRow("430") << 430.0 << 1.06;
        QTest::newRow("431") << 431.0 << 1.05965;
        QTest::newRow("515") << 515.0 << 1.03;
        QTest::newRow("599") << 599.0 << 1.00035;
        QTest::newRow("600") << 600.0 << 1.0;
        QTest::newRow("1440") << 1440.0 << 1.0;
    }

    void fontScaleForWidth()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, scale);
        // The table is rounded to five decimals: 400 / 390 is 1.025641, listed as 1.02564. The
        // tolerance allows for that, where QCOMPARE would not.
        QVERIFY2(std::abs(TvrScreenUtil::fontScaleForWidth(width) - scale) < 5e-6,
                 qPrintable(QString::number(TvrScreenUtil::fontScaleForWidth(width), 'f', 6)));
    }

    void spacingScaleForWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("scale");
        // Below 375 the expected scale is width / 375 with a floor of 0.9: 360 gives 0.96, while
        // 300 would give 0.8 and is held. The rows from 375 up stay at 1.0.
        QTest::newRow("300") << 300.0 << 0.9;
        QTest::newRow("200 held at 0.9") << 200.0 << 0.9;
        QTest::newRow("360") << 360.0 << 0.96;
        QTest::newRow("375") << 375.0 << 1.0;
        QTest::newRow("1024") << 1024.0 << 1.0;
    }

    void spacingScaleForWidth()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, scale);
        QCOMPARE(TvrScreenUtil::spacingScaleForWidth(width), scale);
    }

    void valuesFollowTheWindowOnceKnown()
    {
        TvrScreenUtil &util = TvrScreenUtil::instance();
        // No width is known yet, so values come back unscaled. This relies on the default metrics
        // that cleanup() restores.
        QCOMPARE(util.fontValue(16), 16.0);
        QCOMPARE(util.spacingValue(14), 14.0);
        QCOMPARE(TvrSpacing::x3(), 12.0);
        util.setScreenWidth(360);
        // The spacing scale at 360 is 0.96, so 12 becomes 11.52 and 14 becomes 13.44.
        QCOMPARE(TvrSpacing::x3(), 11.52);
        QCOMPARE(util.spacingValue(14), 13.44);
        QCOMPARE(util.fontValue(12), 12 * 0.96);
        util.setScreenWidth(414);
        // Spacing is back at its base on this wider window and does not grow past it, unlike
        // fonts, which are enlarged around this width.
        QCOMPARE(TvrSpacing::x3(), 12.0);
    }

    void textScaleClamp_data()
    {
        QTest::addColumn<qreal>("platform");
        QTest::addColumn<qreal>("applied");
        // The platform's text scale is held between 1.0 and 1.2; 0 stands for unspecified and
        // gives 1.0.
        QTest::newRow("1.5 held at 1.2") << 1.5 << 1.2;
        QTest::newRow("0.8 raised to 1.0") << 0.8 << 1.0;
        QTest::newRow("1.1 kept") << 1.1 << 1.1;
        QTest::newRow("unspecified") << 0.0 << 1.0;
    }

    void textScaleClamp()
    {
        QFETCH(qreal, platform);
        QFETCH(qreal, applied);
        QCOMPARE(TvrScreenUtil::clampTextScale(platform), applied);
        TvrScreenUtil::instance().setMetrics({400, 800, 1, platform});
        QCOMPARE(TvrScreenUtil::instance().textScale(), applied);
        const TvrTextStyle s = TvrTypography::style(TvrTypography::Body, 400, TvrPalette::light(), true,
                                                    TvrScreenUtil::instance().textScale());
        // The size cancels out, so this checks that the style carries the clamped scale in
        // textScale, beside its size.
        QCOMPARE(s.size * s.textScale, s.size * applied);
    }

    void rebuildRule_data()
    {
        QTest::addColumn<ScreenMetrics>("after");
        QTest::addColumn<bool>("rebuild");
        // Each row is compared with 400 x 800 at ratio 1 and an unspecified text scale, which
        // counts as 1.0. A new height matters only when it flips the orientation: 400 x 900 stays
        // portrait, 400 x 300 becomes landscape.
        QTest::newRow("same") << ScreenMetrics{400, 800, 1, 0} << false;
        QTest::newRow("text scale only") << ScreenMetrics{400, 800, 1, 1.1} << true;
        QTest::newRow("unspecified scale equals 1") << ScreenMetrics{400, 800, 1, 1.0} << false;
        QTest::newRow("width") << ScreenMetrics{401, 800, 1, 0} << true;
        QTest::newRow("height only") << ScreenMetrics{400, 900, 1, 0} << false;
        QTest::newRow("orientation") << ScreenMetrics{400, 300, 1, 0} << true;
        QTest::newRow("pixel ratio") << ScreenMetrics{400, 800, 2, 0} << true;
    }

    void rebuildRule()
    {
        QFETCH(ScreenMetrics, after);
        QFETCH(bool, rebuild);
        QCOMPARE(TvrScreenUtil::shouldRebuildForMetrics(ScreenMetrics{400, 800, 1, 0}, after), rebuild);
    }

    void adaptiveLayout_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("padding");
        QTest::addColumn<qreal>("dialog");
        QTest::addColumn<qreal>("gap");
        const qreal inf = std::numeric_limits<qreal>::infinity();
        // Rows come in pairs around the steps at 600, 900, 1024 and 1440. Below 600 padding and
        // gap are 14 times the spacing scale, so 360 gives 13.44. An infinite dialog width means
        // no limit.
        QTest::newRow("360") << 360.0 << 13.44 << inf << 13.44;
        QTest::newRow("599") << 599.0 << 14.0 << inf << 14.0;
        QTest::newRow("600") << 600.0 << 20.0 << inf << 14.0;
        QTest::newRow("899") << 899.0 << 20.0 << inf << 14.0;
        QTest::newRow("900") << 900.0 << 24.0 << 920.0 << 16.0;
        QTest::newRow("1023") << 1023.0 << 24.0 << 920.0 << 16.0;
        QTest::newRow("1024") << 1024.0 << 24.0 << 1040.0 << 16.0;
        QTest::newRow("1439") << 1439.0 << 24.0 << 1040.0 << 16.0;
        QTest::newRow("1440") << 1440.0 << 28.0 << 1040.0 << 16.0;
    }

    void adaptiveLayout()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, padding);
        QFETCH(qreal, dialog);
        QFETCH(qreal, gap);
        const TvrAdaptiveLayout layout(width);
        QCOMPARE(layout.horizontalPadding(), padding);
        QCOMPARE(layout.dialogMaxWidth(), dialog);
        QCOMPARE(layout.sectionGap(), gap);
    }

    void typography_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<qreal>("lineHeight");
        // The page title has a base of 20 in the rows below 600, 22 at 899 and 24 at 900. The font
        // scale is applied on top, so 360 gives 20 * 0.96 = 19.2.
        QTest::newRow("pageTitle 899") << int(TvrTypography::PageTitle) << 899.0 << 22.0 << 600 << 1.18;
        QTest::newRow("pageTitle 900") << int(TvrTypography::PageTitle) << 900.0 << 24.0 << 600 << 1.18;
        QTest::newRow("pageTitle 599 follows the curve")
            << int(TvrTypography::PageTitle) << 599.0 << 20 * TvrScreenUtil::fontScaleForWidth(599) << 600 << 1.18;
        QTest::newRow("pageTitle 360") << int(TvrTypography::PageTitle) << 360.0 << 20 * 0.96 << 600 << 1.18;
        QTest::newRow("body 600") << int(TvrTypography::Body) << 600.0 << 11.0 << 400 << 1.45;
        QTest::newRow("label 1440") << int(TvrTypography::Label) << 1440.0 << 12.0 << 700 << 0.0;
        // At 420 the font scale is 1.06, so a plain 18 shows that this style leaves the scale out.
        QTest::newRow("dialogTitle is not scaled") << int(TvrTypography::DialogTitle) << 420.0 << 18.0 << 500 << 1.25;
        QTest::newRow("statValue 320") << int(TvrTypography::StatValue) << 320.0 << 22 * 0.95 << 600 << 0.0;
    }

    void typography()
    {
        QFETCH(int, style);
        QFETCH(qreal, width);
        QFETCH(qreal, size);
        QFETCH(int, weight);
        QFETCH(qreal, lineHeight);
        // The style is stored as an int column and cast back here. The true argument turns on
        // scaling by width; typographyUnscaledBeforeMetrics() passes false.
        const TvrTextStyle s =
            TvrTypography::style(TvrTypography::Style(style), width, TvrPalette::dark(), true, 1.0);
        QVERIFY(qFuzzyCompare(s.size, size));
        QCOMPARE(s.weight, weight);
        QCOMPARE(s.lineHeight, lineHeight);
        QCOMPARE(s.font.weight(), QFont::Weight(weight));
        QCOMPARE(s.font.families().first(), QStringLiteral("SourceHanSansSC"));
    }

    // Emoji in answers draw in the colour emoji family, which only adds
    // what the text families lack.
    void emojiFallback()
    {
        const QStringList families = TvrTypography::fontFamilies();
        const bool installed = QFontDatabase::hasFamily(TvrTypography::emojiFontFamily());
        // The family must be listed exactly when it is installed; without it the drawing checks
        // below cannot run.
        QCOMPARE(families.contains(TvrTypography::emojiFontFamily()), installed);
        if (!installed)
            QSKIP("no colour emoji font installed (scripts/install-deps.sh installs it)");
        QCOMPARE(families.last(), TvrTypography::emojiFontFamily());

        // Lays the text out on one line and returns the font family of each glyph run, which shows
        // the font really used after fallback. createLine() has to be called between beginLayout()
        // and endLayout(), or there are no glyphs to read.
        const auto drawingFamilies = [](const QString &text) {
            QTextLayout layout(text, TvrTypography::font(15));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList drawn;
            const auto runs = layout.glyphRuns();
            for (const QGlyphRun &run : runs)
                drawn << run.rawFont().familyName();
            return drawn;
        };
        QCOMPARE(drawingFamilies(QStringLiteral("\U0001F4C8")), QStringList{TvrTypography::emojiFontFamily()});
        // Digits have emoji glyphs too (keycaps): text keeps its own family.
        QVERIFY(!drawingFamilies(QStringLiteral("营收 2026")).contains(TvrTypography::emojiFontFamily()));
    }

    void typographyUnscaledBeforeMetrics()
    {
        // With scaling off a width of 360 leaves the title at 20, where the scaled size would be
        // 19.2.
        const TvrTextStyle s = TvrTypography::style(TvrTypography::PageTitle, 360, TvrPalette::light(), false, 1.0);
        QCOMPARE(s.size, 20.0);
        QCOMPARE(s.color, TvrPalette::light().textPrimary);
    }

};

TVR_TEST_MAIN(TstDesignTokens)
#include "tst_design_tokens.moc"
