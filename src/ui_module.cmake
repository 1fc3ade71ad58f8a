# The QML module: views/ and widgets/, with the C++ types only QML needs.
set(TVR_QML_FILES
  views/app/Main.qml
)
set(TVR_UI_SOURCES
)
qt_add_qml_module(tvr_ui
  URI TvrTerminal
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/TvrTerminal
  QML_FILES ${TVR_QML_FILES}
  SOURCES ${TVR_UI_SOURCES}
)
