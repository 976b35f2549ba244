#!/usr/bin/env bash
# A screen reader's view over AT-SPI (the desktop's accessibility bus on the
# private session bus): the panel's buttons and the settings window's
# controls on the File page, each with its name. Debian's own python3 has
# the bindings.
source "$(dirname "$0")/session.sh"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_panel
waitfor 60 "the panel window" haswindow '^HotKey_Q9X3$'
"$HOTKEY_PROGRAM" --run settings >"$R/run.out" 2>&1
waitfor 60 "the settings window" haswindow '^HotKey_Q9X3 设置$'
shot screen-reader "$(window '^HotKey_Q9X3 设置$')"
/usr/bin/python3 "$(dirname "$0")/atspi-names.py" HotKey_Q9X3 120 \
  文件 应用 恢复默认 关闭 \
  选择扫描仪 扫描模式 图像质量 扫描区域 压缩率 文件名 保存类型 保存文件夹 浏览 扫描后打开保存的文件夹 ||
  fail "the screen reader misses names"
echo "PASSED"
