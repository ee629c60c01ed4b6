#pragma once
// How the workbook reader (a process of its own) hands the cells of the first sheet back: a
// fixed heading, then one record per cell, then a closing record with the number of cells. A
// stream that is cut, runs on after the close, or breaks any of these rules is not a workbook
// that was read.
//
//   heading:  Intestazione (its bytes, no terminator)
//   cell:     kind (1 byte), row (u32), column (u32), then by kind
//               Numero     a double (8 bytes)
//               Testo      length (u32), then that many bytes of UTF-8
//               Data       Julian day (i64), milliseconds into the day (u32)
//               Ora        milliseconds into the day (u32)
//               Illeggibile  nothing: the workbook holds a value there that cannot be read
//   close:    Fine (1 byte), number of cells (u32)
// Every number is little-endian; rows and columns count from 1 (column A is 1).

#include <cstdint>

namespace trama {

inline constexpr char Intestazione[] = "TARVO-CELLE-1\n";
inline constexpr int LunghezzaIntestazione = int(sizeof(Intestazione) - 1);

enum Tipo : std::uint8_t {
    Numero = 'N',
    Testo = 'T',
    Data = 'D',
    Ora = 'O',
    Illeggibile = 'X',
    Fine = 'F',
};

inline constexpr std::uint32_t RigheMassime = 1048576;
inline constexpr std::uint32_t ColonneMassime = 16384;
inline constexpr std::uint32_t MillisecondiGiorno = 86400000;
// A text longer than any spreadsheet lets a cell hold (32,767 characters, four bytes each at
// most) is not a cell's text.
inline constexpr std::uint32_t TestoMassimo = 32767 * 4;

} // namespace trama
