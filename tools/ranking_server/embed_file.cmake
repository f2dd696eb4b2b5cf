# cmake -DIN=file -DOUT=source.cpp -DNAME=symbol -P embed_file.cmake
# Writes the bytes of IN as `const unsigned char NAME[]` and `const size_t NAME_size`
# (an empty array when IN does not exist).
set(bytes "")
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  file(SIZE "${IN}" size)
else()
  set(size 0)
endif()
file(WRITE "${OUT}.tmp" "#include <cstddef>\nextern const unsigned char ${NAME}[] = {\n${bytes}0};\nextern const size_t ${NAME}_size = ${size};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
