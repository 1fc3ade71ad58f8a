// The client's QML module is a static plugin: a program that links it imports it once.
#include "design/design_system.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)

namespace {

// Screens are tested in the client's own control style and fonts: a control
// that fits in the plain style can elide or overflow in ours.
void installClientDesign()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        tvr::installDesignSystem();
}

const tvr::test::ApplicationSetUpRegistration clientDesignSetUp(installClientDesign);

// Screens fail on every QML warning: a binding that throws or loops only
// prints. No message of Qt's own QML needs excusing today.
const tvr::test::WarningRuleRegistration screenWarningRule("");

} // namespace
