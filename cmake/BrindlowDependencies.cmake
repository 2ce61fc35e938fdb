# Every third-party dependency, found once. A missing one stops the configure step with the
# Debian package that provides it (scripts/install-deps.sh installs them all).

function(brindlow_missing what package)
  message(FATAL_ERROR "${what} was not found. Install the Debian package '${package}' "
                      "(scripts/install-deps.sh installs everything Brindlow needs).")
endfunction()

set(_brindlow_qt_packages
  Core qtbase5-dev
  Gui qtbase5-dev
  Widgets qtbase5-dev
  Network qtbase5-dev
  Concurrent qtbase5-dev
  DBus qtbase5-dev
  Svg libqt5svg5-dev
  WebEngineWidgets qtwebengine5-dev
  Charts libqt5charts5-dev
  Multimedia qtmultimedia5-dev
  MultimediaWidgets qtmultimedia5-dev
  Test qtbase5-dev)
while(_brindlow_qt_packages)
  list(POP_FRONT _brindlow_qt_packages _component _package)
  find_package(Qt5${_component} 5.15 QUIET)
  if(NOT Qt5${_component}_FOUND)
    brindlow_missing("Qt5 ${_component}" ${_package})
  endif()
endwhile()

find_package(qtermwidget5 QUIET)
if(NOT qtermwidget5_FOUND)
  brindlow_missing("qtermwidget5" libqtermwidget5-1-dev)
endif()

find_package(KF5SyntaxHighlighting QUIET)
if(NOT KF5SyntaxHighlighting_FOUND)
  brindlow_missing("KF5SyntaxHighlighting" libkf5syntaxhighlighting-dev)
endif()

find_package(SQLite3 QUIET)
if(NOT SQLite3_FOUND)
  brindlow_missing("SQLite 3" libsqlite3-dev)
endif()

find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  brindlow_missing("pkg-config" pkg-config)
endif()
pkg_check_modules(YAML QUIET IMPORTED_TARGET yaml-0.1)
if(NOT YAML_FOUND)
  brindlow_missing("libyaml" libyaml-dev)
endif()
pkg_check_modules(FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
if(NOT FONTCONFIG_FOUND)
  brindlow_missing("fontconfig" libfontconfig-dev)
endif()
pkg_check_modules(UTF8PROC QUIET IMPORTED_TARGET libutf8proc)
if(NOT UTF8PROC_FOUND)
  brindlow_missing("utf8proc" libutf8proc-dev)
endif()

find_package(Eigen3 3.3 QUIET NO_MODULE)
if(NOT Eigen3_FOUND)
  brindlow_missing("Eigen 3" libeigen3-dev)
endif()

find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
  brindlow_missing("nlohmann-json" nlohmann-json3-dev)
endif()

if(BRINDLOW_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    brindlow_missing("GoogleTest" "libgtest-dev libgmock-dev")
  endif()
  # The tests run the skill-usage hook script, which needs it.
  find_program(BRINDLOW_PYTHON3 python3)
  if(NOT BRINDLOW_PYTHON3)
    brindlow_missing("python3" python3)
  endif()
endif()

if(BRINDLOW_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    brindlow_missing("Google Benchmark" libbenchmark-dev)
  endif()
endif()
