# SPDX-License-Identifier: MIT
# lupdate writes each .ts file afresh and drops every comment in it, the
# licence line among them; this puts the line back after the XML declaration
# so that an update of the translations leaves the licence check passing.
# Run as: cmake -DTS_FILES="a.ts;b.ts" -P keep_spdx.cmake
set(zk_spdx "<!-- SPDX-License-Identifier: MIT -->")
foreach(zk_ts IN LISTS TS_FILES)
  if(NOT EXISTS "${zk_ts}")
    continue()
  endif()
  file(READ "${zk_ts}" zk_text)
  string(FIND "${zk_text}" "${zk_spdx}" zk_at)
  if(NOT zk_at EQUAL -1)
    continue()
  endif()
  string(REGEX MATCH "^<\\?xml[^>]*\\?>\r?\n" zk_declaration "${zk_text}")
  string(LENGTH "${zk_declaration}" zk_length)
  string(SUBSTRING "${zk_text}" ${zk_length} -1 zk_rest)
  file(WRITE "${zk_ts}" "${zk_declaration}${zk_spdx}\n${zk_rest}")
endforeach()
