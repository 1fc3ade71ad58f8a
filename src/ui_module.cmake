# The QML module: views/ and widgets/, with the C++ types only QML needs.
set(TVR_QML_FILES
  views/app/Main.qml
  views/app/PageFrame.qml
  views/app/PlaceholderPage.qml
  views/home/HomePage.qml
  views/login/LoginPage.qml
)
set(TVR_UI_SOURCES
  views/app/client_bootstrap.cpp views/app/client_bootstrap.h
)
qt_add_qml_module(tvr_ui
  URI TvrTerminal
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/TvrTerminal
  QML_FILES ${TVR_QML_FILES}
  SOURCES ${TVR_UI_SOURCES}
)
