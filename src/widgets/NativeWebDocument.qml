import QtQuick
// First: its schemes must be known before the web engine starts.
import TvrWebEngine // qmllint disable import unused-imports
// Qt 6.4's own QtWebChannel type file has a revision error every importer is told about.
import QtWebChannel // qmllint disable import
import QtWebEngine
import TvrTerminal

// The document web view: a 2 px progress bar, the page, the error view with a
// retry, one fallback address, and the page's height for a view that grows
// with its content. Loaded only where a web document is shown: importing the
// web engine loads its libraries.
Item {
    id: root
    objectName: "native-web-document"
    property string url
    property string fallbackUrl
    property string html
    property bool scrollable: true
    property bool preview: false
    signal tapped
    signal contentHeightReported(real contentHeight)

    readonly property alias webState: documentState
    readonly property bool loading: documentState.progressVisible
    readonly property alias view: webView

    NativeWebDocumentState {
        id: documentState
        url: root.url
        fallbackUrl: root.fallbackUrl
        html: root.html
        scrollable: root.scrollable
        preview: root.preview
        profiles: WebViewProfiles
        onLoadRequested: address => webView.url = address
    }

    DocumentHeightReceiver {
        id: heightReceiver
        // The 6.4 linter misreads this attached property's type in Qt's QtWebChannel type file.
        WebChannel.id: "DocumentHeight" // qmllint disable type
        onHeightReported: height => root.contentHeightReported(height)
    }

    WebEngineView {
        id: webView
        objectName: "native-web-document-view"
        anchors.fill: parent
        anchors.topMargin: progressTrack.visible ? progressTrack.height : 0
        visible: !documentState.hasError && !documentState.unsupported
        enabled: !root.preview
        profile: WebViewProfiles.profile(root) as WebEngineProfile
        webChannel: WebChannel { registeredObjects: [heightReceiver] }
        // The view's own script world: the page's scripts cannot reach the channel.
        // Qt 6.4's QtWebEngine type file declares this property with a type it does not export.
        webChannelWorld: documentState.scriptWorld // qmllint disable type
        // Documents are written for paper: without a colour of their own their
        // text is black, in either theme.
        backgroundColor: "white"

        settings.javascriptEnabled: true
        settings.javascriptCanOpenWindows: false
        settings.javascriptCanAccessClipboard: false
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.allowRunningInsecureContent: false
        settings.pluginsEnabled: false
        settings.focusOnNavigationEnabled: false
        settings.playbackRequiresUserGesture: true
        settings.showScrollBars: root.scrollable

        onLoadingChanged: request => {
            switch (request.status) {
            case WebEngineView.LoadStartedStatus:
                documentState.handleLoadStarted();
                break;
            case WebEngineView.LoadSucceededStatus:
                if (documentState.handleLoadSucceeded())
                    webView.runJavaScript(documentState.heightScript, documentState.scriptWorld);
                break;
            case WebEngineView.LoadFailedStatus:
                // A load replaced by a newer one is not a failure of the document.
                if (request.errorDomain !== WebEngineView.InternalErrorDomain || request.errorCode !== -3)
                    documentState.handleLoadFailed();
                break;
            }
        }
        onLoadProgressChanged: documentState.handleLoadProgress(webView.loadProgress)
        onNavigationRequested: request => {
            if (documentState.navigationAction(request.url, request.isMainFrame, request.navigationType)
                    === NativeWebDocumentState.AcceptNavigation)
                request.accept();
            else
                request.reject();
        }
        onNewWindowRequested: request => documentState.openNewWindow(request.requestedUrl)
        onFeaturePermissionRequested: (securityOrigin, feature) => webView.grantFeaturePermission(securityOrigin, feature, false)
        onJavaScriptDialogRequested: request => {
            request.accepted = true;
            request.dialogReject();
        }
        onFileDialogRequested: request => {
            request.accepted = true;
            request.dialogReject();
        }
        onContextMenuRequested: request => request.accepted = true
        // No zoom: the page is laid out for the view's width.
        onZoomFactorChanged: {
            if (webView.zoomFactor !== 1)
                webView.zoomFactor = 1;
        }
    }

    // Growing with its content, the page has nothing to scroll: the enclosing list does.
    WheelForwarder {
        anchors.fill: webView
        visible: !root.scrollable
    }

    // A preview follows no link: a tap anywhere is the caller's.
    TapHandler {
        enabled: root.preview
        onTapped: root.tapped()
    }

    Item {
        id: progressTrack
        objectName: "native-web-document-progress"
        width: parent.width
        height: 2
        visible: documentState.progressVisible
        clip: true

        Rectangle {
            objectName: "native-web-document-progress-bar"
            visible: documentState.progress > 0
            width: parent.width * documentState.progress / 100
            height: parent.height
            color: TvrPalette.accent
        }
        Rectangle {
            id: sweep
            visible: documentState.progress === 0
            width: parent.width * 0.3
            height: parent.height
            color: TvrPalette.accent
        }
        // Declared in the track, which stands still: on screen is the track's,
        // not that of the bar it moves in and out of view.
        NumberAnimation {
            objectName: "native-web-document-progress-sweep"
            target: sweep
            property: "x"
            running: documentState.progress === 0 && OnScreen.shown
            from: -progressTrack.width * 0.3
            to: progressTrack.width
            duration: 1100
            loops: Animation.Infinite
        }
    }

    DocumentErrorState {
        anchors.fill: parent
        visible: documentState.hasError
        message: "页面加载失败，请检查网络后重试"
        onRetryRequested: documentState.retry()
    }

    // An address that is not a web address: nothing was loaded, nothing to retry.
    ReservedAttachmentPreview {
        objectName: "native-web-document-unsupported"
        anchors.fill: parent
        visible: documentState.unsupported
        message: "暂不支持打开该地址"
    }
}
