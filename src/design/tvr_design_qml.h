/*
 * Gives QML its view of theme, metrics, typography and toasts through thin wrappers that fetch the
 * value on each read. DesignState decides the brightness, either from an attached controller or
 * from its own flag, and the palette and typography wrappers relay its change signal. Types that
 * carry no QML registration themselves are registered through the Foreign structs at the end.
 * Because getters keep no cache, a wrapper must emit its change signal whenever a source it reads
 * has changed, or bindings keep old values.
 */
#pragma once

// QML faces of the design system. Each singleton reads the one process-wide
// state (theme brightness, window metrics), so every view gets its colours,
// text styles and spacings from one place.

#include "common/toast_controller.h"
#include "design/theme_mode_controller.h"
#include "design/tvr_adaptive_layout.h"
#include "design/tvr_palette.h"
#include "design/tvr_screen_util.h"
#include "design/tvr_typography.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here, since the create() functions only take pointers to these
// engines.
class QQmlEngine;
class QJSEngine;

namespace tvr {

// The brightness every view follows: the theme controller's, once one is set.
class DesignState : public QObject
{
    Q_OBJECT
public:
    // The constructor is private, so this is the only way to reach the state; wrappers in
    // different QML engines therefore share one brightness.
    static DesignState &instance();

    // The controller wins over m_dark while it exists. In System mode its answer already includes
    // the platform's brightness, so no caller needs to look at the mode.
    bool isDark() const { return m_controller ? m_controller->isDark() : m_dark; }
    // Returns a reference to one of the two static palettes, so reading a single colour copies no
    // palette.
    const TvrPalette &palette() const { return TvrPalette::forDark(isDark()); }
    ThemeModeController *controller() const { return m_controller; }
    void setController(ThemeModeController *controller);
    void setDark(bool dark);

signals:
    // Tells the wrappers to re-read everything that depends on brightness; it carries no value, so
    // receivers ask isDark() or palette() again.
    void changed();

private:
    DesignState() = default;
    // Not owned. QPointer becomes null when the controller is destroyed, and isDark() then falls
    // back to m_dark instead of reading a dead object.
    QPointer<ThemeModeController> m_controller;
    // Handle of the link to the current controller's darkChanged, kept so that exactly this link
    // can be cut when the controller is replaced or dropped.
    QMetaObject::Connection m_connection;
    // Used only while no controller is set; it starts as false, so the light palette applies until
    // something else is chosen.
    bool m_dark = false;
};

// Each slot line expands to a property and a getter that looks the colour up in the current
// palette. The macro opens a public section and ends in a private one, so slots can follow each
// other in any order. A colour added to TvrPalette needs a slot here as well before QML can read
// it by name on this singleton. All of them share one signal, so a theme switch refreshes every
// colour binding together.
class TvrPaletteQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TvrPalette)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY changed)
    Q_PROPERTY(tvr::ThemeModeController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(tvr::TvrPalette colors READ colors NOTIFY changed)
#define TVR_QML_SLOT(name)                                                                                 \
    Q_PROPERTY(QColor name READ name NOTIFY changed)                                                       \
public:                                                                                                    \
    QColor name() const { return DesignState::instance().palette().name; }                                 \
                                                                                                           \
private:
    TVR_QML_SLOT(canvas)
    TVR_QML_SLOT(background)
    TVR_QML_SLOT(surface)
    TVR_QML_SLOT(surfaceElevated)
    TVR_QML_SLOT(surfaceAccent)
    TVR_QML_SLOT(surfaceMuted)
    TVR_QML_SLOT(surfaceSubtle)
    TVR_QML_SLOT(surfaceHover)
    TVR_QML_SLOT(border)
    TVR_QML_SLOT(borderSubtle)
    TVR_QML_SLOT(borderStrong)
    TVR_QML_SLOT(textPrimary)
    TVR_QML_SLOT(textBody)
    TVR_QML_SLOT(textSecondary)
    TVR_QML_SLOT(textTertiary)
    TVR_QML_SLOT(accent)
    TVR_QML_SLOT(accentText)
    TVR_QML_SLOT(successText)
    TVR_QML_SLOT(warningText)
    TVR_QML_SLOT(accentStrong)
    TVR_QML_SLOT(accentHover)
    TVR_QML_SLOT(accentPressed)
    TVR_QML_SLOT(accentSoft)
    TVR_QML_SLOT(accentSoftStrong)
    TVR_QML_SLOT(accentBorder)
    TVR_QML_SLOT(accentHoverOverlay)
    TVR_QML_SLOT(accentSplash)
    TVR_QML_SLOT(highlight)
    TVR_QML_SLOT(highlightSoft)
    TVR_QML_SLOT(neutralAccent)
    TVR_QML_SLOT(danger)
    TVR_QML_SLOT(dangerSoft)
    TVR_QML_SLOT(success)
    TVR_QML_SLOT(successSoft)
    TVR_QML_SLOT(warning)
    TVR_QML_SLOT(warningSoft)
    TVR_QML_SLOT(alert)
    TVR_QML_SLOT(alertSoft)
    TVR_QML_SLOT(scrim)
    TVR_QML_SLOT(disabledBackground)
    TVR_QML_SLOT(disabledText)
#undef TVR_QML_SLOT
    Q_PROPERTY(QVariantList cardShadow READ cardShadow NOTIFY changed)
    Q_PROPERTY(QVariantList overlayShadow READ overlayShadow NOTIFY changed)

public:
    explicit TvrPaletteQml(QObject *parent = nullptr);

    bool isDark() const { return DesignState::instance().isDark(); }
    // Assigning `dark` from QML also detaches the controller: after `dark = true`, `controller`
    // reads null and later mode changes no longer reach the views.
    void setDark(bool dark) { DesignState::instance().setDark(dark); }
    ThemeModeController *controller() const { return DesignState::instance().controller(); }
    void setController(ThemeModeController *c) { DesignState::instance().setController(c); }
    // Copies the whole palette on each read, for callers that want it as one value; a single
    // colour is cheaper through its own slot.
    TvrPalette colors() const { return DesignState::instance().palette(); }
    // The list holds TvrShadow values wrapped in QVariant, taken from the palette of the current
    // brightness.
    QVariantList cardShadow() const { return colors().cardShadowList(); }
    QVariantList overlayShadow() const { return colors().overlayShadowList(); }

    // Ignores the current theme: palette(true) yields the dark colours even while the page is
    // light.
    Q_INVOKABLE tvr::TvrPalette palette(bool dark) const { return TvrPalette::forDark(dark); }
    // Depends on its arguments alone, so a binding follows the control's state simply by passing
    // its properties in.
    Q_INVOKABLE QColor brandOverlay(bool enabled, bool pressed, bool hovered, bool focused) const
    {
        return TvrPalette::brandOverlay(enabled, pressed, hovered, focused);
    }

signals:
    void changed();
};

// Registers TvrScreenUtil under its own name without touching that class. The engine calls
// create() to obtain the singleton, which makes QML and C++ share the same metrics object.
struct TvrScreenUtilForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TvrScreenUtil)
    QML_NAMED_ELEMENT(TvrScreenUtil)
    QML_SINGLETON
public:
    static TvrScreenUtil *create(QQmlEngine *, QJSEngine *);
};

// Text styles are computed on each read from the current palette, width and text scale, again
// through one macro line per style. The family names are CONSTANT, so bindings read them once; the
// constructor therefore asks for the fonts to be loaded before any property can be read.
class TvrTypographyQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TvrTypography)
    QML_SINGLETON
#define TVR_QML_STYLE(name, style)                                                                          \
    Q_PROPERTY(tvr::TvrTextStyle name READ name NOTIFY changed)                                            \
public:                                                                                                    \
    TvrTextStyle name() const { return styleOf(TvrTypography::style); }                                    \
                                                                                                           \
private:
    TVR_QML_STYLE(pageTitle, PageTitle)
    TVR_QML_STYLE(pageSubtitle, PageSubtitle)
    TVR_QML_STYLE(pageDescription, PageDescription)
    TVR_QML_STYLE(panelTitle, PanelTitle)
    TVR_QML_STYLE(mobileSectionTitle, MobileSectionTitle)
    TVR_QML_STYLE(dialogTitle, DialogTitle)
    TVR_QML_STYLE(body, Body)
    TVR_QML_STYLE(bodyStrong, BodyStrong)
    TVR_QML_STYLE(label, Label)
    TVR_QML_STYLE(caption, Caption)
    TVR_QML_STYLE(emptyState, EmptyState)
    TVR_QML_STYLE(statValue, StatValue)
#undef TVR_QML_STYLE
    Q_PROPERTY(QStringList families READ families CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY changed)
    Q_PROPERTY(QFont bodyLargeFont READ bodyLargeFont NOTIFY changed)
    Q_PROPERTY(QFont bodyMediumFont READ bodyMediumFont NOTIFY changed)
    Q_PROPERTY(QFont bodySmallFont READ bodySmallFont NOTIFY changed)
    Q_PROPERTY(QFont labelLargeFont READ labelLargeFont NOTIFY changed)

public:
    explicit TvrTypographyQml(QObject *parent = nullptr);

    QStringList families() const { return TvrTypography::fontFamilies(); }
    QString iconFamily() const { return TvrTypography::iconFontFamily(); }
    qreal textScale() const { return TvrScreenUtil::instance().textScale(); }

    // A font of the design family at exactly `pixelSize` (a pure function: a
    // binding that should follow the width or text scale passes them in, e.g.
    // font(12 * TvrScreenUtil.fontScale * TvrTypography.textScale, 600)).
    Q_INVOKABLE QFont font(qreal pixelSize, int weight = 400) const { return TvrTypography::font(pixelSize, weight); }
    // The same with digits of one width, for clocks and quote boards: Qt 6.4
    // has no font-feature call for tabular figures, so a family whose digits
    // share one advance comes first.
    Q_INVOKABLE QFont tabularFont(qreal pixelSize, int weight = 400) const
    {
        QFont f = TvrTypography::font(pixelSize, weight);
        // Replaces the family list rather than adding to it, so the design families are appended
        // again as fallbacks for a missing font or glyph.
        f.setFamilies(QStringList{QStringLiteral("DejaVu Sans")} + TvrTypography::fontFamilies());
        return f;
    }
    // The fonts of the toolkit's text theme roles that controls use.
    QFont themeFont(qreal defaultSize, int weight = 400) const
    {
        // The order is the role's default size, then shrinkTextSize, then the width scale, and
        // last the user's text scale. The live values are read here, which is why the properties
        // built on this notify, unlike font(), which gets its final size from the caller.
        return font(TvrScreenUtil::instance().fontValue(TvrTypography::shrinkTextSize(defaultSize)) * textScale(),
                    weight);
    }
    QFont bodyLargeFont() const { return themeFont(16); }
    QFont bodyMediumFont() const { return themeFont(14); }
    QFont bodySmallFont() const { return themeFont(12); }
    // Same size as bodyMediumFont; only the weight differs, 500 against 400.
    QFont labelLargeFont() const { return themeFont(14, 500); }
    Q_INVOKABLE tvr::TvrTextStyle dialogTitleStyle(const QColor &color) const
    {
        // The text scale is read inside C++, where a QML binding cannot see it. A binding that
        // should follow it has to read `textScale` itself.
        return TvrTypography::dialogTitleStyle(color, textScale());
    }

signals:
    void changed();

private:
    // Shared body of all the style getters; it gathers the current inputs so that the macro only
    // has to name the style.
    TvrTextStyle styleOf(TvrTypography::Style style) const;
};

// The number in a name is the multiple of 4 before scaling: x3 starts from 12 and x8 from 32, and
// there is no x7. Values can change with the window, hence the notify signal.
class TvrSpacingQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TvrSpacing)
    QML_SINGLETON
    Q_PROPERTY(qreal x1 READ x1 NOTIFY changed)
    Q_PROPERTY(qreal x2 READ x2 NOTIFY changed)
    Q_PROPERTY(qreal x3 READ x3 NOTIFY changed)
    Q_PROPERTY(qreal x4 READ x4 NOTIFY changed)
    Q_PROPERTY(qreal x5 READ x5 NOTIFY changed)
    Q_PROPERTY(qreal x6 READ x6 NOTIFY changed)
    Q_PROPERTY(qreal x8 READ x8 NOTIFY changed)
public:
    explicit TvrSpacingQml(QObject *parent = nullptr);
    qreal x1() const { return TvrSpacing::x1(); }
    qreal x2() const { return TvrSpacing::x2(); }
    qreal x3() const { return TvrSpacing::x3(); }
    qreal x4() const { return TvrSpacing::x4(); }
    qreal x5() const { return TvrSpacing::x5(); }
    qreal x6() const { return TvrSpacing::x6(); }
    qreal x8() const { return TvrSpacing::x8(); }
signals:
    void changed();
};

// Applies the breakpoints of TvrAdaptiveLayout to the current screen width, building a temporary
// layout on each read. At a width of 950, for example, the padding is 24, the dialog limit 920 and
// the section gap 16.
class TvrAdaptiveQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TvrAdaptive)
    QML_SINGLETON
    Q_PROPERTY(qreal width READ width NOTIFY changed)
    Q_PROPERTY(qreal horizontalPadding READ horizontalPadding NOTIFY changed)
    Q_PROPERTY(qreal dialogMaxWidth READ dialogMaxWidth NOTIFY changed)
    Q_PROPERTY(qreal sectionGap READ sectionGap NOTIFY changed)
public:
    explicit TvrAdaptiveQml(QObject *parent = nullptr);
    qreal width() const { return TvrScreenUtil::instance().screenWidth(); }
    qreal horizontalPadding() const { return TvrAdaptiveLayout(width()).horizontalPadding(); }
    qreal dialogMaxWidth() const { return TvrAdaptiveLayout(width()).dialogMaxWidth(); }
    qreal sectionGap() const { return TvrAdaptiveLayout(width()).sectionGap(); }
signals:
    void changed();
};

// QML cannot create a controller, but it needs the type for the palette's `controller` property
// and for the Mode values.
struct ThemeModeControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ThemeModeController)
    QML_NAMED_ELEMENT(ThemeModeController)
    QML_UNCREATABLE("Created by the start-up sequence")
};

// QML sees the toast controller as AppToast, and create() supplies the shared instance in place of
// a new one.
struct ToastControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ToastController)
    QML_NAMED_ELEMENT(AppToast)
    QML_SINGLETON
public:
    static ToastController *create(QQmlEngine *, QJSEngine *);
};

// A value type is copied, not referenced. This registration lets QML read the fields of the styles
// that TvrTypography returns.
struct TvrTextStyleForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TvrTextStyle)
    QML_VALUE_TYPE(tvrTextStyle)
};

// Needed for `colors` and palette(), which both hand a complete palette to QML by value.
struct TvrPaletteForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TvrPalette)
    QML_VALUE_TYPE(tvrPalette)
};

// Describes the entries of the cardShadow and overlayShadow lists to QML.
struct TvrShadowForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TvrShadow)
    QML_VALUE_TYPE(tvrShadow)
};

// Makes the layout class itself known to QML as a value, next to the TvrAdaptive singleton that
// follows the window.
struct TvrAdaptiveLayoutForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TvrAdaptiveLayout)
    QML_VALUE_TYPE(tvrAdaptiveLayout)
};

} // namespace tvr
