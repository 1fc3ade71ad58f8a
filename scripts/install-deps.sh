#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the local demo need.
# Idempotent: when everything is present it touches neither apt's lists nor the network.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev qt6-pdf-dev qt6-httpserver-dev qt6-websockets-dev qt6-tools-dev-tools
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
  qml6-module-qtquick-shapes qml6-module-qtwebengine qml6-module-qtwebchannel qml6-module-qtquick-pdf qml6-module-qttest qml6-module-qtcore
  qml6-module-qt-labs-platform qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-qmlmodels
  qcoro-qt6-dev nlohmann-json3-dev libmd4c-dev libmd4c-html0-dev qtkeychain-qt6-dev
  fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont qt6-translations-l10n
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
