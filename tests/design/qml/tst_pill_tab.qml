import QtQuick
import QtTest
import TvrTerminal

Item {
    id: page
    width: 600
    height: 200

    TvrPillTab {
        id: pill
        objectName: "pill"
        label: "公告"
        x: 10
        y: 10
    }

    TvrPillTab {
        id: narrow
        label: "一个非常非常长的分类名称会被截断"
        width: 80
        x: 10
        y: 60
    }

    SignalSpy {
        id: tapSpy
        target: pill
        signalName: "tapped"
    }

    TestCase {
        name: "TvrPillTab"
        when: windowShown

        function init() {
            TvrPalette.dark = false
            TvrScreenUtil.screenWidth = 600
            pill.selected = false
            tapSpy.clear()
        }

        function test_heightStaysThirty() {
            compare(pill.height, 30)
            pill.selected = true
            compare(pill.height, 30)
            compare(findChild(pill, "tvr-pill-tab-label").font.weight, Font.Bold)
            pill.selected = false
            compare(findChild(pill, "tvr-pill-tab-label").font.weight, Font.DemiBold)
        }

        function test_selectedLook() {
            pill.selected = true
            const surface = findChild(pill, "tvr-pill-tab-surface")
            tryVerify(() => Qt.colorEqual(surface.color, TvrPalette.accentSoft), 1000)
            tryVerify(() => Qt.colorEqual(findChild(pill, "tvr-pill-tab-label").color, TvrPalette.accentText), 1000)
        }

        function test_longLabelIsCut() {
            const label = findChild(narrow, "tvr-pill-tab-label")
            verify(label.truncated)
            compare(label.lineCount, 1)
            compare(narrow.height, 30)
        }

        function test_sidePadding_data() {
            return [
                { tag: "360 wide", screen: 360, padding: 14, side: 13.44 },
                { tag: "1440 wide", screen: 1440, padding: 14, side: 14 },
                { tag: "chart ranges", screen: 1440, padding: 8, side: 8 },
            ]
        }
        function test_sidePadding(data) {
            TvrScreenUtil.screenWidth = data.screen
            pill.horizontalPadding = data.padding
            fuzzyCompare(pill.sidePadding, data.side, 1e-9)
            pill.horizontalPadding = 14
        }

        function test_tapCallsBack() {
            mouseClick(pill)
            compare(tapSpy.count, 1)
        }
    }
}
