#pragma once

#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvr {

class WebViewProfileProvider;

// What a document web view shows and how far it got: the address or HTML to
// load, one fallback address after a failed main page, the progress bar, the
// error view, and which navigations the page may make. The view (a
// `WebEngineView`) reports its events here and loads what loadRequested names.
class NativeWebDocumentState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The address to load; empty: `html` is shown instead.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY configurationChanged FINAL)
    // Loaded once when the main page of `url` fails.
    Q_PROPERTY(QString fallbackUrl READ fallbackUrl WRITE setFallbackUrl NOTIFY configurationChanged FINAL)
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY configurationChanged FINAL)
    Q_PROPERTY(bool scrollable READ scrollable WRITE setScrollable NOTIFY configurationChanged FINAL)
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY configurationChanged FINAL)
    Q_PROPERTY(tvr::WebViewProfileProvider *profiles READ profiles WRITE setProfiles NOTIFY profilesChanged FINAL)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY progressChanged FINAL)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged FINAL)
    // The address is not a web address (isWebAddress): nothing is loaded and
    // the view shows the unsupported state instead of the page.
    Q_PROPERTY(bool unsupported READ unsupported NOTIFY progressChanged FINAL)
    // The address being loaded now (the fallback once it is in use).
    Q_PROPERTY(QUrl currentAddress READ currentAddress NOTIFY loadRequested FINAL)
    // Measures the page and reports its height through "DocumentHeight"; run
    // in the view's own script world after every finished load of a view that
    // grows with its content.
    Q_PROPERTY(QString heightScript READ heightScript CONSTANT FINAL)
    // The script world of the height script and its channel (the web engine's ApplicationWorld).
    Q_PROPERTY(int scriptWorld READ scriptWorld CONSTANT FINAL)

public:
    enum NavigationAction { AcceptNavigation, IgnoreNavigation };
    Q_ENUM(NavigationAction)
    // The web view's navigation types, in their order.
    enum NavigationType { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Other, Redirect };
    Q_ENUM(NavigationType)

    explicit NativeWebDocumentState(QObject *parent = nullptr);
    ~NativeWebDocumentState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString fallbackUrl() const { return m_fallbackUrl; }
    void setFallbackUrl(const QString &url);
    QString html() const { return m_html; }
    void setHtml(const QString &html);
    bool scrollable() const { return m_scrollable; }
    void setScrollable(bool scrollable);
    bool preview() const { return m_preview; }
    void setPreview(bool preview);
    WebViewProfileProvider *profiles() const { return m_profiles; }
    void setProfiles(WebViewProfileProvider *profiles);

    int progress() const { return m_progress; }
    bool hasError() const { return m_hasError; }
    bool progressVisible() const { return m_progress < 100 && !m_hasError && !m_unsupported; }
    bool unsupported() const { return m_unsupported; }
    QUrl currentAddress() const { return m_currentAddress; }
    static QString heightScript();
    static int scriptWorld() { return 1; }

    void classBegin() override {}
    void componentComplete() override;

    Q_INVOKABLE void handleLoadStarted();
    Q_INVOKABLE void handleLoadProgress(int progress);
    // True when the height script is to run now.
    Q_INVOKABLE bool handleLoadSucceeded();
    // The main page failed: the fallback once, else the error view.
    Q_INVOKABLE void handleLoadFailed();
    Q_INVOKABLE void retry();
    // Whether the view follows a navigation; links to other sites and new
    // windows go to the system instead (http(s) and mailto only). The main
    // frame only ever shows a web address or the view's own published HTML.
    Q_INVOKABLE tvr::NativeWebDocumentState::NavigationAction navigationAction(const QUrl &address, bool mainFrame,
                                                                              int navigationType);
    Q_INVOKABLE void openNewWindow(const QUrl &address);

signals:
    void configurationChanged();
    void profilesChanged();
    void progressChanged();
    // The view loads this address now.
    void loadRequested(const QUrl &address);

private:
    void reconfigureLater();
    void load();
    // The HTML with its layout block, as UTF-8: off the UI thread when large.
    QCoro::Task<void> publishAndLoad(QString html, bool scrollable);
    void releaseHtml();
    void setProgressState(int progress, bool hasError, bool unsupported = false);

    QString m_url;
    QString m_fallbackUrl;
    QString m_html;
    bool m_scrollable = true;
    bool m_preview = false;
    QPointer<WebViewProfileProvider> m_profiles;

    bool m_complete = false;
    bool m_reconfigurePending = false;
    int m_progress = 0;
    bool m_hasError = false;
    bool m_unsupported = false;
    bool m_loadStopped = false;
    bool m_fallbackUsed = false;
    QUrl m_currentAddress;
    QUrl m_publishedHtml;
    LatestRequest m_loads{this};
};

} // namespace tvr
