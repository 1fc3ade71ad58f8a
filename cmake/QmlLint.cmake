# Runs qmllint over QML modules and reports the warnings per file (a CTest test).
#   cmake -DCONFIG=<file> [-DSTRICT=ON] -P QmlLint.cmake
# CONFIG (written at configure time) sets QMLLINT, QMLLINT_MODULES and, per
# module, QMLLINT_<module>_FILES (the files to check) and QMLLINT_<module>_ARGS
# (import paths and resource files, as the module's own lint target uses them).
# With STRICT the run fails on any warning; info-level findings never count.
cmake_minimum_required(VERSION 3.25)
include(${CONFIG})

set(total 0)
set(report "")
foreach(module IN LISTS QMLLINT_MODULES)
  if(NOT QMLLINT_${module}_FILES)
    continue()
  endif()
  set(json "${CMAKE_CURRENT_BINARY_DIR}/qmllint-${module}.json")
  # Qt 6.4's qmllint now and then crashes before it writes its report; a
  # crash is run again (twice at most), findings never are.
  foreach(attempt RANGE 2)
    file(REMOVE "${json}")
    execute_process(
      COMMAND ${QMLLINT} --bare ${QMLLINT_${module}_ARGS} --json ${json} ${QMLLINT_${module}_FILES}
      RESULT_VARIABLE result
      OUTPUT_VARIABLE output
      ERROR_VARIABLE output)
    if(EXISTS "${json}")
      break()
    endif()
  endforeach()
  if(NOT EXISTS "${json}")
    message(FATAL_ERROR "qmllint did not run for ${module} (${result}):\n${output}")
  endif()
  file(READ "${json}" content)
  string(JSON file_count LENGTH "${content}" files)
  if(file_count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${file_count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${content}" files ${i} filename)
    string(JSON warning_count LENGTH "${content}" files ${i} warnings)
    set(count 0)
    if(warning_count GREATER 0)
      math(EXPR last_warning "${warning_count} - 1")
      foreach(j RANGE ${last_warning})
        string(JSON type GET "${content}" files ${i} warnings ${j} type)
        if(type STREQUAL "info")
          continue()
        endif()
        string(JSON text GET "${content}" files ${i} warnings ${j} message)
        # Qt 6.4's own QtWebChannel type file has a revision error that every
        # importer is told about; it is not ours to mend.
        if(text MATCHES "QtWebChannel/plugins.qmltypes:[0-9:]+ Meta object revision and export version differ")
          continue()
        endif()
        math(EXPR count "${count} + 1")
        string(JSON line ERROR_VARIABLE no_line GET "${content}" files ${i} warnings ${j} line)
        string(JSON column ERROR_VARIABLE no_column GET "${content}" files ${i} warnings ${j} column)
        if(no_line)
          set(line "?")
          set(column "?")
        endif()
        string(APPEND report "${name}:${line}:${column}: ${text}\n")
      endforeach()
    endif()
    if(count GREATER 0)
      string(APPEND summary "  ${count}\t${name}\n")
      math(EXPR total "${total} + ${count}")
    endif()
  endforeach()
endforeach()

if(total EQUAL 0)
  message(STATUS "qmllint: no warnings")
  return()
endif()
message("${report}")
message("qmllint warnings per file:\n${summary}  ${total}\ttotal")
if(STRICT)
  message(FATAL_ERROR "qmllint found ${total} warnings")
endif()
