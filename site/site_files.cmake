# The site's list of its own files, made last by ./web: zyndrax-site.js (each
# file's size, for the page's loading bar) and the service worker zyndrax-sw.js
# (from zyndrax-sw.js.in: the files it keeps for playing offline, under a name
# of their SHA-256). The runner for node is not part of the site.
#   cmake -DSITE=build-web -DTEMPLATE=site/zyndrax-sw.js.in -P site_files.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files zyndrax-site.js zyndrax-sw.js zyndrax-run.js zyndrax-run.wasm)
list(SORT files)
set(sizes "")
set(names "")
set(hashes "")
foreach(f ${files})
  file(SIZE ${SITE}/${f} size)
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND sizes "    '${f}': ${size},\n")
  string(APPEND names "  '${f}',\n")
  string(APPEND hashes "${f} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(WRITE ${SITE}/zyndrax-site.js
  "// Made by ./web (site/site_files.cmake): the site's files and their sizes.\n"
  "self.zyndraxSite = {\n  version: '${version}',\n  files: {\n${sizes}  },\n};\n")
file(READ ${TEMPLATE} worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@SITE_FILES@" "[\n${names}  'zyndrax-site.js',\n]" worker "${worker}")
file(WRITE ${SITE}/zyndrax-sw.js "${worker}")
