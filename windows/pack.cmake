# Packs the content files a native build lists (LIST) with its packer (PACKER) around the
# extractor STUB into OUT.
file(STRINGS ${LIST} files)
execute_process(COMMAND ${PACKER} -o ${OUT} --stub ${STUB} ${files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "magpack failed (${status})")
endif()
