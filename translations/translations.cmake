# The translations (included by platform/CMakeLists.txt): Qt Linguist sources, one per
# language, compiled by lrelease and embedded in the platform
# (":/sonavel/i18n/sonavel_de.qm", ...).
#
#   cmake --build build --target update_translations
# brings the sources up to date with the program (lupdate): the texts the program
# registers (string table, menus, dialog templates, printed by sonavel-texts) and the
# texts of its code marked with TRANSLATABLE or passed to QCoreApplication::translate.
file(GLOB ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/sonavel_*.ts)

set(registered_texts ${CMAKE_CURRENT_BINARY_DIR}/registered_texts.cpp)
add_custom_command(OUTPUT ${registered_texts} COMMAND sonavel-texts ${registered_texts} DEPENDS sonavel-texts
                   VERBATIM)
add_custom_target(registered_texts DEPENDS ${registered_texts})

set(code_sources)
foreach(folder app catalog lookup mpris panel platform player rip tools)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND code_sources ${found})
endforeach()

qt6_add_translations(sonavel_platform
  TS_FILES ${ts_files}
  RESOURCE_PREFIX /sonavel/i18n
  SOURCES ${code_sources} ${registered_texts}
  LUPDATE_OPTIONS -locations none -no-obsolete -no-ui-lines -tr-function-alias QT_TRANSLATE_NOOP+=TRANSLATABLE)
add_dependencies(sonavel_platform_lupdate registered_texts)
