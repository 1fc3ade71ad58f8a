import QtQuick
import QtQuick.Templates as T
import TvrTerminal

T.Label {
    color: TvrPalette.textBody
    linkColor: TvrPalette.accentText
}
