/*
 * Builds and reads the payloads of the card block, credit, card identity and fee tariff commands
 * as plain byte arrays, with no device exchange. Requests start with the caller's key bytes
 * exactly as given. The credit and card identity replies are read least significant byte first.
 * The tariff records use Veri_Sayisal's default order.
 */
#include "devicelib/card_codec.h"

#include "support/ibytes.h"

namespace belora::card_codec {
namespace {

constexpr uint64_t kCardIdWithFacility = 0x3FFFF;

TBytes Number(uint64_t value, uint8_t width) { return iBytes::Sayisal_Veri(int64_t(value), width); }

}  // namespace

TBytes Block_Request(const TBytes& Key, uint8_t Block_Num) {
  TBytes p = Key;
  // The key is copied as given, with no length check; a 6-byte key and block 4 give 8 bytes ending
  // in 00 04.
  iBytes::AddBytes(p, {0, Block_Num});
  return p;
}

TBytes Block_Write(const TBytes& Key, uint8_t Block_Num, const TBytes& Block_Data) {
  TBytes p = Block_Request(Key, Block_Num);
  iBytes::AddBytes(p, Block_Data);
  return p;
}

TBytes Read_Block(const TBytes& Reply) { return iBytes::GetBytes(Reply, 0, kBlockSize); }

bool Read_Key(const TBytes& Reply, TBytes& Key) {
  if (Reply.size() < kKeySize) return false;
  Key = iBytes::GetBytes(Reply, 0, kKeySize);
  return true;
}

TBytes Dec_Credit(const TBytes& Key, uint32_t Credit) {
  TBytes p = Key;
  iBytes::AddBytes(p, Number(Credit, 4));
  return p;
}

bool Read_Dec_Credit(const TBytes& Reply, uint64_t& Card_Num, uint32_t& Remaining_Credit) {
  // The reply is 8 bytes of card number, then 4 bytes of credit.
  if (Reply.size() < 12) return false;
  Card_Num = iBytes::Veri_Sayisal(Reply, 0, 8, true);
  Remaining_Credit = uint32_t(iBytes::Veri_Sayisal(Reply, 8, 4, true));
  return true;
}

bool Read_Card_Id(const TBytes& Reply, uint64_t& Card_Id, uint8_t& Facility, uint32_t& Card_Num) {
  if (Reply.size() < 8) return false;
  Card_Id = iBytes::Veri_Sayisal(Reply, 0, 8, true);
  // Only the short (26-bit reader) numbers carry a facility code.
  if (Card_Id <= kCardIdWithFacility) {
    Facility = uint8_t(Card_Id >> 16);
    Card_Num = uint32_t(Card_Id & 0xFFFF);
  }
  return true;
}

TBytes Fee_Tariffs(const TFeeTariffs::TFeeTariffList& Tariffs) {
  TBytes p;
  // Tariffs past the list's Capacity are dropped; each one written is 8 bytes, fee then next fee.
  for (int i = 0; i < Tariffs.Count() && i < TFeeTariffs::TFeeTariffList::Capacity; ++i) {
    iBytes::AddBytes(p, Number(uint32_t(Tariffs[i]->Fee), 4));
    iBytes::AddBytes(p, Number(uint32_t(Tariffs[i]->Next_Fee), 4));
  }
  return p;
}

void Read_Fee_Tariffs(const TBytes& Reply, TFeeTariffs::TFeeTariffList& Tariffs) {
  constexpr size_t size = TFeeTariffs::TFeeTariffList::RecordSize;
  for (size_t at = 0; at + size <= Reply.size(); at += size) {
    // Appends to whatever the list already holds.
    TFeeTariffs::TFeeTariff* t = Tariffs.Add();
    t->Fee = int32_t(iBytes::Veri_Sayisal(Reply, int64_t(at), 4));
    t->Next_Fee = int32_t(iBytes::Veri_Sayisal(Reply, int64_t(at) + 4, 4));
  }
}

}  // namespace belora::card_codec
