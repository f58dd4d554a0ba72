# Takes out of the game's zyndrax.js what would differ between two builds of
# the same commit: the .data file's absolute path (its name stays) and the
# package's random id (the SHA-256 of the .data file instead).
#   cmake -DSCRIPT=zyndrax.js -DDATA=/path/to/zyndrax.data -P same_site.cmake
file(READ ${SCRIPT} text)
get_filename_component(name ${DATA} NAME)
string(REPLACE "${DATA}" "${name}" text "${text}")
file(SHA256 ${DATA} hash)
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"sha256-${hash}\""
  text "${text}")
file(WRITE ${SCRIPT} "${text}")
