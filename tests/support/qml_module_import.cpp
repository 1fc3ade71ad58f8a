// The client's QML module is a static plugin: a program that links it imports it once.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TvrTerminalPlugin)
