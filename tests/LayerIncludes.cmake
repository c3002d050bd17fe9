# cmake -DSOURCE_DIR=<src> -P LayerIncludes.cmake
# The layer libraries see only their own headers and those of the layers they link; an
# include that climbs out of its folder ("../exchange/X.h") or names an absolute path
# would get round that, so none in src/ may.
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(offending)
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\.|/)")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        list(APPEND offending "src/${name}: ${line}")
    endforeach()
endforeach()
if(offending)
    list(JOIN offending "\n  " report)
    message(FATAL_ERROR "Includes that climb out of their layer's folder:\n  ${report}")
endif()
