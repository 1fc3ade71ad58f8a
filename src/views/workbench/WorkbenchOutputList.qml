import QtQuick
import TvrTerminal

// The deliverables list with its header (the narrow layout's filter bar) and
// footer (the paging caption or the list state), which read their inputs
// through `ListView.view`: a 6.4 list view cannot create header or footer
// components of a bound file.
WorkbenchOutputListBase {
    header: WorkbenchListHeader {}
    footer: WorkbenchListFooter {}
}
