# Character tables (readings, conversion pairs, multi-character units) generated from
# Debian's Unihan files (unicode-data) and the committed letter-group list (counted once from the
# English texts of base-files, so that unit codes stay the same on every build).
set(HWR_UNIHAN_DIR /usr/share/unicode CACHE PATH "Folder of the Unihan files")
add_custom_command(
  OUTPUT ${HWR_GEN_DIR}/hwr_unihan.c
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/gen/unihan_tables.py
          ${HWR_UNIHAN_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/gen/letter_groups.txt ${HWR_GEN_DIR}/hwr_unihan.c
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gen/unihan_tables.py ${CMAKE_CURRENT_SOURCE_DIR}/gen/letter_groups.txt
          ${HWR_UNIHAN_DIR}/Unihan_Readings.txt.bz2 ${HWR_UNIHAN_DIR}/Unihan_Variants.txt.bz2
  COMMENT "Generating the handwriting engine's character tables from Unihan")
list(APPEND HWR_GENERATED_SOURCES ${HWR_GEN_DIR}/hwr_unihan.c)
