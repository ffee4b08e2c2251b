# Runs lupdate on a copy of each catalogue and lists the texts that it leaves unfinished (new
# in the sources, or changed) or marks vanished or obsolete (gone from the sources). The
# catalogues themselves are not touched. Called by the test translations_complete.
set(problems "")
file(MAKE_DIRECTORY ${WORK_FOLDER})
foreach(tsFile ${TS_FILES})
    set(copy ${WORK_FOLDER}/${tsFile})
    configure_file(${TS_FOLDER}/${tsFile} ${copy} COPYONLY)
    execute_process(COMMAND ${LUPDATE} -silent ${LUPDATE_OPTIONS} -I ${INCLUDE_FOLDER} ${SOURCE_FOLDERS}
                            -ts ${copy}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${tsFile}: ${errors}")
    endif()
    file(READ ${copy} text)
    # One message: its source, perhaps comments, and a translation that is not finished.
    string(REGEX MATCHALL
           "<source>[^<]*</source>[ \t\r\n]*(<[a-z]+>[^<]*</[a-z]+>[ \t\r\n]*)*<translation type=\"(unfinished|vanished|obsolete)\""
           unfinished "${text}")
    foreach(message ${unfinished})
        string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "\\2: \\1" line
               "${message}")
        string(APPEND problems "\n  ${tsFile}: ${line}")
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "Catalogues out of step with the sources (refresh them with the target "
                        "update_translations, then translate):${problems}")
endif()
