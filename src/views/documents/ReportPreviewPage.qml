import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/report-previews/<report id>/<agent id>/<stock code>": binds the report's
// company, loads the report and shows it in ViewReport once the page's own
// transition has finished; an Office file goes to the save dialog and the
// page closes.
Page {
    id: page
    objectName: "report-preview-page"
    required property string location
    required property string reportId
    required property string agentId
    required property string stockCode
    // The route's ReportPreviewRoutePayload (extra parameters, ask-AI hook), or nothing.
    required property var routePayload
    required title

    background: Rectangle { color: TvrPalette.background }

    readonly property ReportPreviewViewModel vm: ReportPreviewViewModel {
        services: AppServices
        reportId: page.reportId
        agentId: page.agentId
        stockCode: page.stockCode
        title: page.title
        routePayload: page.routePayload
        routeReady: page.StackView.status === StackView.Active
        onCloseRequested: {
            if (page.StackView.view && page.StackView.view.currentItem === page)
                AppNavigation.pop()
        }
    }

    // The report brings its own app bar.
    header: ToolBar {
        objectName: "report-preview-app-bar"
        visible: !page.vm.showsReport
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "report-preview-back"
                visible: page.StackView.index > 0
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                Layout.leftMargin: page.StackView.index > 0 ? 0 : TvrSpacing.x4
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
            }
        }
    }

    BusyIndicator {
        objectName: "report-preview-spinner"
        anchors.centerIn: parent
        visible: page.vm.showsSpinner
        running: OnScreen.shown
    }

    ColumnLayout {
        objectName: "report-preview-error"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !page.vm.showsSpinner && !page.vm.showsReport
        spacing: 16

        TvrText {
            objectName: "report-preview-message"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.vm.message
            textStyle: TvrTypography.body
        }
        Button {
            objectName: "report-preview-retry"
            Layout.alignment: Qt.AlignHCenter
            text: "重新加载"
            highlighted: true
            enabled: page.vm.canRetry
            onClicked: page.vm.retry()
        }
    }

    // The report view is made with its report (a new report only arrives while
    // none is shown), from its address: a component of this file made by the
    // loader could not reach the page. Not pushed itself, it is told whether
    // this page has a way back.
    Loader {
        id: reportLoader
        objectName: "report-preview-report"
        anchors.fill: parent
        readonly property bool shown: page.vm.showsReport
        function showReport() {
            if (reportLoader.shown)
                reportLoader.setSource(Qt.resolvedUrl("ViewReport.qml"),
                                       { report: page.vm.report, showsBack: page.StackView.index > 0 })
            else
                reportLoader.source = ""
        }
        onShownChanged: reportLoader.showReport()
        Component.onCompleted: reportLoader.showReport()
    }
}
