# Precompiled headers. In a sanitizer build most of a file's compile time goes to the Qt, QCoro
# and JSON headers that nearly every file includes, so they are compiled twice in all, not once a
# file: in orvanta_core for the layers below the screens and their tests, and in orvanta_ui, with
# the QML engine and Qt Quick, for the screens, the compiled QML files and their tests.
#
# g++ takes a precompiled header only when the macros it was made with are defined alike, and a
# macro defined only now is never tested by its headers; it says so otherwise (-Winvalid-pch) and
# parses the headers instead. The layers share their definitions for that reason, and the tests
# add only QT_*_LIB and QT_TESTCASE_* ones that these headers do not test: QtTest, which tests
# QT_TESTCASE_BUILDDIR, stays out.

set(ORVANTA_PRECOMPILED_HEADERS
  <algorithm> <chrono> <functional> <memory> <optional> <stdexcept>
  <QtCore>
  <QColor> <QGuiApplication> <QImage>
  <QHostAddress> <QSslCertificate> <QSslSocket>
  <QCoro/QCoroSignal> <QCoro/QCoroTask> <QCoro/QCoroTimer>
  <nlohmann/json.hpp>)

set(ORVANTA_UI_PRECOMPILED_HEADERS ${ORVANTA_PRECOMPILED_HEADERS}
  <QJSValue> <QQmlComponent> <QQmlContext> <QQmlEngine> <QQuickItem> <QQuickWindow>
  <QtQml/qqmlprivate.h>)

# orvanta_reuse_precompiled_headers(<target>...): each target takes the precompiled header of the
# screens when it links them (directly or through the QML test harness), else that of the layers
# when it links a layer, else none.
function(orvanta_reuse_precompiled_headers)
  foreach(target ${ARGN})
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    if("orvanta_ui" IN_LIST libs OR "orvanta_qmltest" IN_LIST libs)
      target_precompile_headers(${target} REUSE_FROM orvanta_ui)
    elseif(libs MATCHES "(^|;)orvanta_(core|i18n|gallery|protocol|discovery|app)(;|$)")
      target_precompile_headers(${target} REUSE_FROM orvanta_core)
    endif()
  endforeach()
endfunction()

# orvanta_reuse_precompiled_headers_in(<dir>...): the same for every executable and library
# defined in those folders.
function(orvanta_reuse_precompiled_headers_in)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "EXECUTABLE|STATIC_LIBRARY")
        orvanta_reuse_precompiled_headers(${target})
      endif()
    endforeach()
  endforeach()
endfunction()
