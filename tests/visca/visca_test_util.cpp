/*
 * Turns hex text into bytes, puts payloads into messages and makes up example command payloads for
 * the tests. What samplePayload returns has neither header nor terminator until messageOf adds
 * them. decodeText goes through bytesOf and works on the caller's decoder, so what that decoder
 * remembers carries over from one call to the next.
 */
#include "tests/visca/visca_test_util.h"

#include <sstream>

#include "visca/header.h"

namespace visca::test {

// std::stoul throws on a token that does not start as a hex number; a value above FF keeps only
// its low byte.
std::vector<std::uint8_t> bytesOf(const std::string &text) {
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

Decoded decodeText(Decoder &decoder, Direction direction, const std::string &text, int link) {
    const auto bytes = bytesOf(text);
    Decoded decoded;
    decoder.decode(link, direction, bytes, decoded);
    return decoded;
}

std::vector<std::uint8_t> samplePayload(const CommandRow &row) {
    std::vector<std::uint8_t> out(row.pattern.begin(), row.pattern.begin() + row.patternLength);
    for (int i = 0; i < row.fieldCount; ++i) {
        const Field &field = row.fields[static_cast<std::size_t>(i)];
        const int width = fieldWidth(field);
        switch (field.enc) {
            case Enc::Speed:
                out.push_back(static_cast<std::uint8_t>(field.a | 0x05));
                break;
            case Enc::Named:
                out.push_back(field.names.front().value);
                break;
            // One value spread over two bytes, high half first: 0x12 gives 01 02. The field needs
            // at least one name.
            case Enc::NamedPair:
                out.push_back(static_cast<std::uint8_t>(field.names.front().value >> 4));
                out.push_back(static_cast<std::uint8_t>(field.names.front().value & 0x0F));
                break;
            case Enc::Text:
                out.insert(out.end(), static_cast<std::size_t>(width), 'A');
                break;
            case Enc::LowByte:
                out.push_back(0x01);
                break;
            default:
                out.insert(out.end(), static_cast<std::size_t>(width), 0x00);
                break;
        }
    }
    return out;
}

std::vector<std::uint8_t> messageOf(int camera, const std::vector<std::uint8_t> &payload) {
    // A payload of two or more bytes starting with 30 is broadcast, and camera is ignored.
    // Otherwise camera 1 with 09 04 00 gives 81 09 04 00 FF.
    const bool addressSet = payload.size() >= 2 && payload[0] == 0x30;
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() + 2);
    out.push_back(addressSet ? kBroadcastHeader : commandHeader(camera));
    for (std::uint8_t byte : payload)
        out.push_back(byte);
    out.push_back(kTerminator);
    return out;
}

}  // namespace visca::test
