// The payloads of the card and fee tariff commands of the access terminals, built and
// read without any exchange.
#pragma once
#include <cstdint>

#include "devicelib/settings_records.h"
#include "support/types.h"

namespace belora::card_codec {

constexpr size_t kBlockSize = 16;
constexpr size_t kKeySize = 6;

// The key, a zero byte and the block number; a write adds the block's bytes.
TBytes Block_Request(const TBytes& Key, uint8_t Block_Num);
TBytes Block_Write(const TBytes& Key, uint8_t Block_Num, const TBytes& Block_Data);
// The first 16 bytes of the reply (fewer when it is shorter).
TBytes Read_Block(const TBytes& Reply);
// False when the reply is shorter than a key.
bool Read_Key(const TBytes& Reply, TBytes& Key);

TBytes Dec_Credit(const TBytes& Key, uint32_t Credit);
// Card number and remaining credit, least significant byte first; false under 12 bytes.
bool Read_Dec_Credit(const TBytes& Reply, uint64_t& Card_Num, uint32_t& Remaining_Credit);
// The card identity, least significant byte first; short (26-bit reader) numbers also
// give the facility code and card number. False under 8 bytes.
bool Read_Card_Id(const TBytes& Reply, uint64_t& Card_Id, uint8_t& Facility, uint32_t& Card_Num);

// Fee and next fee, 4 bytes each, for at most the list's capacity of tariffs.
TBytes Fee_Tariffs(const TFeeTariffs::TFeeTariffList& Tariffs);
// Appends every whole 8-byte record of the reply.
void Read_Fee_Tariffs(const TBytes& Reply, TFeeTariffs::TFeeTariffList& Tariffs);

}  // namespace belora::card_codec
