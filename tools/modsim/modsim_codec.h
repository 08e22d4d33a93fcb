// The bytes a simulated module sends (records, acknowledgement) and reads (settings
// packets), written from the byte tables on their own, without the tool's parser or packer.
#pragma once
#include <string>

#include "tools/modsim/modsim_module.h"

namespace belora::modsim {

// The tagged record, tag included, exactly as long as its generation's record.
TBytes Encode_Tagged(const TModConfig& c);
// The elements inside the envelope of the packed form.
TBytes Encode_Packed(const TModConfig& c);
// "<iACP>" + elements + "</iACP>", scrambled with the module's password.
TBytes Encode_Envelope(const TModConfig& c, uint8_t salt);
// What the module answers to a search: the tagged record or the scrambled envelope.
TBytes Encode_Answer(const TModConfig& c, uint8_t salt);
// "<Tamam>" + MAC + "OK".
TBytes Encode_Ack(const TMac& mac);

// Length of the plain settings packet for the tool's protocol-type number 0..16.
size_t Settings_Packet_Length(int type);
// Applies a plain settings packet (the bytes between "<SetConf>" and "</SetConf>") to a
// tagged module; its generation and model decide the layout. Nothing changes on failure.
bool Apply_Settings_Packet(TModConfig& c, const TBytes& packet, std::string* error);
// The same for an unscrambled access-device packet (6 MAC bytes, then elements).
bool Apply_Access_Packet(TModConfig& c, const TBytes& packet, std::string* error);

}  // namespace belora::modsim
