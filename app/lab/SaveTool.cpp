/*
 * Converts save files between their enciphered form and JSON text, using a SaveDataManager of its
 * own for the cipher. RunSaveCommand checks the arguments and loads the cipher settings before
 * handing over to Show or Write. Both insist on a JSON object, print the record to `out` only on
 * success, and send reasons to `err`.
 */
#include "app/lab/SaveTool.h"

#include "core/SaveDataManager.h"
#include "platform/files/Files.h"
#include "platform/files/Json.h"

#include <iostream>
#include <sstream>

namespace pasture::lab {
namespace {

int Show(const SaveDataManager& cipher, const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> enciphered;
  std::vector<std::uint8_t> plain;
  std::string error;
  if (!files::ReadBytes(file, enciphered, &error)) {
    err << "pasture-lab: " << error << "\n";
    return 1;
  }
  if (!cipher.Decrypt(enciphered, plain, &error)) {
    err << "pasture-lab: " << file << " does not decipher: " << error << "\n";
    return 1;
  }
  const std::string text(plain.begin(), plain.end());
  Json record;
  if (!ParseJson(text, record, &error) || !record.is_object()) {
    // The text may be valid JSON yet no object, such as an array, so the colon and the reason are
    // added only when there is a reason to show.
    err << "pasture-lab: " << file << " deciphers, but not to a JSON record"
        << (error.empty() ? std::string() : ": " + error) << "\n";
    return 1;
  }
  out << text << "\n";
  return 0;
}

int Write(const SaveDataManager& cipher, const std::string& file, std::istream& in, std::ostream& out,
          std::ostream& err) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = std::move(buffer).str();
  Json stored;
  std::string error;
  if (!ParseJson(text, stored, &error) || !stored.is_object()) {
    err << "pasture-lab: standard input is not a JSON record" << (error.empty() ? std::string() : ": " + error)
        << "\n";
    return 1;
  }
  const SaveData record = SaveData::FromJson(stored, SaveData{});
  const Json written = record.ToJson();
  // The record is turned back into JSON to learn which top-level keys it knows. A key found in the
  // input but not there is reported and dropped; the rest is still written and the status stays 0.
  for (const auto& [key, value] : stored.items()) {
    if (!written.contains(key)) err << "pasture-lab: the record has no key \"" << key << "\"; ignored\n";
  }
  const std::string json = record.ToCompactJson();
  std::vector<std::uint8_t> enciphered;
  // The order matters: the file is touched only after enciphering succeeded, so a cipher error
  // leaves the old save as it was.
  if (!cipher.Encrypt(std::vector<std::uint8_t>(json.begin(), json.end()), enciphered, &error) ||
      !files::WriteReplacing(file, enciphered, &error)) {
    err << "pasture-lab: " << file << " not written: " << error << "\n";
    return 1;
  }
  out << json << "\n";
  return 0;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 || (args[0] != "show" && args[0] != "write")) {
    err << "pasture-lab: save takes show or write and one file\nusage: " << kSaveUsage << "\n";
    return 2;
  }
  SaveDataManager cipher;
  if (!cipher.LoadCipherSettings()) return 1;
  return args[0] == "show" ? Show(cipher, args[1], out, err) : Write(cipher, args[1], in, out, err);
}

}  // namespace pasture::lab
