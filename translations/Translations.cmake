# The program's texts in other languages: Qt Linguist's catalogues in translations/, compiled
# with lrelease and built into the program, and the lumaduel_lupdate target that brings them up
# to date with the sources.

set(LUMADUEL_LANGUAGES de fr)
set(LUMADUEL_TS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(LUMADUEL_TS_FILES)
foreach(language ${LUMADUEL_LANGUAGES})
  list(APPEND LUMADUEL_TS_FILES ${LUMADUEL_TS_DIR}/lumaduel_${language}.ts)
endforeach()

# Both come with Debian's qt6-l10n-tools.
find_program(LUMADUEL_LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)
find_program(LUMADUEL_LUPDATE lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} REQUIRED)

# lupdate finds the one marker, Translate("Context", "text"), as Qt's own translate(); the
# catalogues keep no line numbers, so moving code does not change them.
set(LUMADUEL_LUPDATE_OPTIONS -tr-function-alias translate+=Translate -locations none -no-obsolete)
set(LUMADUEL_LUPDATE_SOURCES ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/platform)

add_custom_target(lumaduel_lupdate
  COMMAND ${LUMADUEL_LUPDATE} ${LUMADUEL_LUPDATE_OPTIONS} ${LUMADUEL_LUPDATE_SOURCES} -ts ${LUMADUEL_TS_FILES}
  COMMENT "Bringing translations/*.ts up to date with the sources"
  VERBATIM)

# Compiles the catalogues and builds them into target under :/i18n, where the program looks.
function(lumaduel_add_translations target)
  set(qm_files)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/i18n)
  foreach(ts ${LUMADUEL_TS_FILES})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${LUMADUEL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Compiling ${name}.ts"
      VERBATIM)
    list(APPEND qm_files ${qm})
  endforeach()
  qt_add_resources(${target} lumaduel_translations
    PREFIX /i18n
    BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n
    FILES ${qm_files})
endfunction()
