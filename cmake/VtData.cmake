# vt_data_tables(<target> <source-folder> <output-folder>)
#
# Turns the text tables below <source-folder> into table files below <output-folder> at
# build time, with vt-tablebuild (platform/db/tools): each "<name>.schema", with the rows
# file "<name>.csv" beside it when there is one (else the table is empty), becomes
# "<name>.dat" in the same sub-folder of the output. The target is part of `all`; a table
# is rebuilt when its schema, its rows or the tool change, and a new text table is seen
# by the next build. A relative source folder is taken from the current source folder, a
# relative output folder from the current build folder.
function(vt_data_tables target source output)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    file(GLOB_RECURSE schemas CONFIGURE_DEPENDS "${source}/*.schema")
    # Globbed only so that a rows file added to a table makes CMake look again.
    file(GLOB_RECURSE rows_files CONFIGURE_DEPENDS "${source}/*.csv")
    set(outputs)
    foreach(schema IN LISTS schemas)
        file(RELATIVE_PATH relative "${source}" "${schema}")
        get_filename_component(folder "${relative}" DIRECTORY)
        get_filename_component(name "${relative}" NAME_WLE)
        get_filename_component(schema_folder "${schema}" DIRECTORY)
        if(folder)
            set(out_folder "${output}/${folder}")
        else()
            set(out_folder "${output}")
        endif()
        set(out "${out_folder}/${name}.dat")
        set(rows "${schema_folder}/${name}.csv")
        set(arguments "${schema}" "${out}")
        set(depends "${schema}")
        if(EXISTS "${rows}")
            list(APPEND arguments "${rows}")
            list(APPEND depends "${rows}")
        endif()
        add_custom_command(
            OUTPUT "${out}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_folder}"
            COMMAND vt-tablebuild ${arguments}
            DEPENDS ${depends} vt-tablebuild
            COMMENT "Building table ${relative}"
            VERBATIM)
        list(APPEND outputs "${out}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
