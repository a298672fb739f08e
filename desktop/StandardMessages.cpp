/*
 * Builds the wording of the coded standard messages, the caption naming the program that raised
 * them, and a terminal form of a message text. StandardMessageText fills a fresh table indexed by
 * code with the caller's texts, StandardMessageCaption strips folder and extension from the
 * executable path, and TerminalText converts the CR LF line ends the messages use.
 */
#include "StandardMessages.h"

#include <array>

namespace scovadoc {
namespace {

// Wraps the text in double quotes as it is; double quotes inside it are not escaped.
std::string Q(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::string StandardMessageText(int code, const std::string& t1, const std::string& t2) {
  // Built afresh on every call, so the entries that embed a text show this call's.
  const std::array<std::string, kStandardMessageCount> table = {
      t1,
      "Manca compilazione per campo obbligatorio",
      "Dato errato o mancante",
      "Nome oggetto più lungo di 10 caratteri: " + t1,
      "Compilare almeno un CheckBox\r\n" + Q(t1),
      "Non ci sono dati da stampare",
      "Non ci sono dati da salvare",
      "File errato o mancante: \r\n" + Q(t1),
      "File non trasferito o trasferito vuoto: \r\n" + t1,
      "Devi selezionare almeno un file",
      "Impossibile cancellare il file: \r\n" + t1,
      "Impossibile spostare il file: da: " + Q(t1) + "\r\n" + "a: " + Q(t2),
      "Estensione del file non valida: \r\n" + Q(t1),
      "Non sono consentiti spazi nel nome del file e/o della directory: \r\n" + Q(t1),
      "Directory errata o mancante: \r\n" + Q(t1),
      "Drive errato o nessun disco nel drive: \r\n" + Q(t1),
      "Errore durante la ridenomina del file: \r\n" + Q(t1) + "\r\n" + "in:" + "\r\n" + Q(t2),
      "Non è stata digitata nessuna parola da ricercare",
      "Stringa " + Q(t1) + " non trovata",
      "Impossibile cercare oltre l'ultima casella della tabella",
      "Selezionare almeno un elemento",
      "File di destinazione già esistente: \r\n" + Q(t1),
      "Errore durante la copia del file: \r\n" + Q(t1) + "\r\n" + "in:" + "\r\n" + Q(t2),
      "Impossibile creare il file: \r\n" + Q(t1) + "\r\n" + "\r\n" + "Verificare che non sia già aperto in MultiEdit",
      "Non ci sono altre differenze",
      "Errore durante la cancellazione della directory: \r\n" + Q(t1),
      "Errore durante la creazione della directory: \r\n" + Q(t1),
      "Devi inserire qualcosa da cercare !!!",
      "Non ci sono altre occorrenze",
      "Devi inserire un numero !!!",
      "Errore durante la scompattazione del file\r\n" + Q(t1) + " in" + "\r\n" + "\r\n" + Q(t2),
      "Utente non abilitato alla funzione",
      "Compilare almeno un RadioButton",
  };
  // The range check runs after the table is built, so even an invalid code builds all 33 strings;
  // code 33 or -1 yields kUncodedMessage.
  if (code < 0 || code >= kStandardMessageCount) return kUncodedMessage;
  return table[static_cast<size_t>(code)];
}

std::string StandardMessageCaption(const std::string& executablePath) {
  // A colon counts as a separator too, so "C:Prog.exe" leaves "Prog.exe".
  auto cut = executablePath.find_last_of("/\\:");
  std::string name = cut == std::string::npos ? executablePath : executablePath.substr(cut + 1);
  // Only the last extension goes: "/opt/Prog.tar.gz" gives "Prog.tar", and a name without a dot
  // stays whole.
  if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return "Errore da: " + Q(name);
}

std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace scovadoc
