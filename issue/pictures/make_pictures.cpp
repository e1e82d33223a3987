// Build-time generator of the pictures of issue 30: writes the 33 PCX pictures and the 26
// drop-capital icons A.ICO to Z.ICO into the folder named on the command line. Run by CMake.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "pictures.h"

namespace {

using namespace pictures;

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "make_pictures: cannot write " << path << "\n";
    return false;
  }
  return true;
}

// The pictures in the order of the picture list.
Image PaintPicture(int number) {
  if (number <= 4) return PaintBlakeStone(number);
  if (number <= 6) return PaintMetalAndLace(number - 4);
  if (number <= 9) return PaintNukem(number - 6);
  if (number <= 11) return PaintSamAndMax(number - 9);
  if (number <= 14) return PaintLollypop(number - 11);
  if (number <= 23) return PaintDoom(2, number - 14);
  if (number <= 32) return PaintDoom(3, number - 23);
  return PaintTitle();
}

std::string PictureName(int number) {
  static const char* const Names[] = {
      "bstone1.pcx", "bstone2.pcx",  "bstone3.pcx",  "bstone4.pcx", "metlace1.pcx",
      "metlace2.pcx", "nukem1.pcx",  "nukem2.pcx",   "nukem3.pcx",  "sam&max1.pcx",
      "sam&max2.pcx", "lolly01.pcx", "lolly02.pcx",  "lolly03.pcx", "e2m1.pcx",
      "e2m2.pcx",    "e2m3.pcx",     "e2m4.pcx",     "e2m5.pcx",    "e2m6.pcx",
      "e2m7.pcx",    "e2m8.pcx",     "e2m9.pcx",     "e3m1.pcx",    "e3m2.pcx",
      "e3m3.pcx",    "e3m4.pcx",     "e3m5.pcx",     "e3m6.pcx",    "e3m7.pcx",
      "e3m8.pcx",    "e3m9.pcx",     "intro.pcx"};
  return Names[number - 1];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_pictures <output folder> [picture number]\n";
    return 2;
  }
  std::string folder = argv[1];
  // A single picture number (1 to 33) is for looking at one picture while drawing it.
  int only = argc > 2 ? std::stoi(argv[2]) : 0;
  for (int number = 1; number <= 33; ++number) {
    if (only && number != only) continue;
    Image img = PaintPicture(number);
    if (!WriteFile(folder + "/" + PictureName(number), EncodePcx(QuantizePicture(img)))) return 1;
  }
  if (only) return 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = std::string(1, letter) + ".ICO";
    if (!WriteFile(folder + "/" + name, EncodeIcon(PaintDropCapital(letter)))) return 1;
  }
  return 0;
}
