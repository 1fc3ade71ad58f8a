import QtQuick
import TvrTerminal

// The end of the pool list: a spinner while the next page loads, else whether more may come.
Item {
    id: root
    required property ComparableCompanyViewModel viewModel

    implicitHeight: 28

    CircularProgress {
        objectName: "comparable-company-load-more-progress"
        anchors.centerIn: parent
        visible: root.viewModel.isLoadingMore
        size: 22
        strokeWidth: 2
    }
    TvrText {
        objectName: "comparable-company-load-more-text"
        anchors.centerIn: parent
        visible: !root.viewModel.isLoadingMore
        text: root.viewModel.loadMoreText
        textStyle: TvrTypography.caption
        color: TvrPalette.textSecondary
    }
}
