"""Italian-like prose from a seeded random generator: a vocabulary of common
Italian words plus made-up words built from Italian syllables, drawn with
Zipf-like weights, so that function words dominate as they do in real text."""

import random

# The query phrases of the benchmarks. The match phrase is planted in a few
# documents only; the last word of each is never produced otherwise, so the
# missing phrase occurs nowhere.
MATCH_PHRASE = "commissione per la tutela dello zafferano"
MISSING_PHRASE = "rendiconto finale del progetto girasole"
_NEVER = ("zafferan", "girasol")

COMMON_WORDS = """
di e il la che a per in un è non del della i le si con una da al dei sono nel alla anche più come gli ma
delle lo questo se ha o nella suo dal sua tra stato essere già può così perché quando dopo ogni anno anni
tutti molto prima fino secondo sulla sullo sui negli nelle dalla dagli verso senza contro durante mediante
presso oltre inoltre tuttavia infatti quindi pertanto mentre invece l'anno dell'ufficio all'interno
comune relazione progetto documento sviluppo attività società qualità lavoro consiglio delibera approvato
bilancio previsione spese entrate servizio cittadini ufficio regione provincia territorio ambiente scuola
università ricerca risultati analisi campione laboratorio misura valore mese giorno settimana riunione
verbale presidente assessore perciò però articolo comma legge decreto norma procedura domanda risposta
tecnico tecnica economico finanziario sociale culturale storico nuovo nuova città paese governo parte
tempo casa vita modo caso punto numero gruppo sistema problema questione situazione condizioni interventi
misure risorse dati informazioni comunicazione amministrazione direzione gestione organizzazione
formazione produzione popolazione partecipazione valutazione commissione necessario possibile importante
generale nazionale regionale locale pubblico pubblica privato europeo italiano italiana principale
realizzazione manutenzione costruzione approvazione richiesta proposta previsto prevista relativo
relativa seguente precedente successivo ulteriore verifica controllo sicurezza salute lavori opere
strada edificio impianto area zona sede ente azienda impresa contratto accordo piano programma obiettivo
obiettivi attuazione utilizzo costo costi euro importo somma pagamento fattura ordine elenco allegato
tabella pagina capitolo paragrafo sezione esempio metodo modello struttura dirigente responsabile
funzionario dipendenti personale incarico nomina scadenza termine data giugno luglio settembre ottobre
novembre dicembre gennaio febbraio marzo aprile maggio agosto lunedì martedì mercoledì giovedì venerdì
acqua energia rifiuti trasporti mobilità turismo commercio agricoltura industria artigianato sanità
ospedale medico paziente cura prevenzione studenti docenti insegnamento corso lezione esame tesi
biblioteca archivio museo mostra evento convegno incontro seduta ordine giorno approvazione unanimità
voti favorevoli contrari astenuti presenti assenti membri componenti segretario vicepresidente sindaco
giunta assemblea statuto regolamento circolare nota protocollo fascicolo pratica istanza ricorso
sentenza tribunale avvocato notaio atto firma copia originale versione bozza definitivo revisione
""".split()

_ONSETS = ["", "b", "c", "d", "f", "g", "l", "m", "n", "p", "r", "s", "t", "v", "br", "pr", "tr", "st", "sp",
           "sc", "gr", "fr", "ch"]
_MIDDLES = ["l", "r", "n", "m", "t", "d", "v", "s", "c", "p", "g", "ll", "tt", "nn", "ss", "nt", "rt", "rc",
            "nd", "st", "zz", "gn", "sc", "tr", "pr", "mb", "mp", "rm", "lt", "cc"]
_VOWELS = ["a", "a", "e", "e", "i", "i", "o", "o", "u", "ia", "io"]
_ENDINGS = ["", "", "", "", "", "zione", "mente", "tore", "trice", "ale", "ario", "ivo", "ico", "ista",
            "ura", "enza", "anza", "ità", "ezza", "ino", "etto", "one", "ato", "uto", "ito", "ente", "ante"]


def _made_up_word(rng):
    w = rng.choice(_ONSETS) + rng.choice(_VOWELS)
    for _ in range(rng.randint(1, 2)):
        w += rng.choice(_MIDDLES) + rng.choice(_VOWELS)
    ending = rng.choice(_ENDINGS)
    if ending:
        w = w[:-1] + ending if w[-1] in "aeiou" and ending[0] in "aeiou" else w + ending
    return w


class Prose:
    """Words, sentences and paragraphs, all from one seeded generator."""

    def __init__(self, seed, made_up_words=4000, pool_size=30000):
        self.rng = random.Random(seed)
        rng = self.rng
        words = list(dict.fromkeys(COMMON_WORDS))
        made = set(words)
        while len(made) < len(words) + made_up_words:
            w = _made_up_word(rng)
            if len(w) > 2 and not any(n in w for n in _NEVER):
                made.add(w)
        extra = sorted(made - set(words))
        rng.shuffle(extra)  # made-up words take random ranks
        words += extra
        self.words = words
        weights = [1.0 / (rank + 3) for rank in range(len(words))]
        total = 0.0
        self._cumulative = []
        for w in weights:
            total += w
            self._cumulative.append(total)
        # Sentences are drawn from a large pool: varied text, generated fast.
        self.pool = [self._new_sentence() for _ in range(pool_size)]

    def some_words(self, n):
        return self.rng.choices(self.words, cum_weights=self._cumulative, k=n)

    def _new_sentence(self):
        rng = self.rng
        ws = self.some_words(rng.randint(4, 28))
        for i in range(1, len(ws) - 1):
            r = rng.random()
            if r < 0.06:
                ws[i] += ","
            elif r < 0.075:
                ws[i] = str(rng.randint(1, 2024))
            elif r < 0.08:
                ws[i] = "%d/%02d/%d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randint(1990, 2024))
        s = " ".join(ws)
        return s[0].upper() + s[1:] + rng.choice(".....;?!:")

    def sentence(self):
        return self.rng.choice(self.pool)

    def sentences(self, n):
        return self.rng.choices(self.pool, k=n)

    def title(self, low=2, high=6):
        s = " ".join(self.some_words(self.rng.randint(low, high)))
        return s[0].upper() + s[1:]

    def planted(self):
        """The match phrase in one of the ways a writer may type it."""
        r = self.rng.random()
        if r < 0.4:
            return MATCH_PHRASE
        if r < 0.8:
            return MATCH_PHRASE[0].upper() + MATCH_PHRASE[1:-9] + "Zafferano"
        return MATCH_PHRASE.upper()


def wrap(tokens, rng, low=60, high=90):
    """Lines of low..high columns; a token (a word, or the planted phrase) is
    never split across lines."""
    lines, line = [], ""
    width = rng.randint(low, high)
    for t in tokens:
        if line and len(line) + 1 + len(t) > width:
            lines.append(line)
            line = ""
            width = rng.randint(low, high)
        line = line + " " + t if line else t
    if line:
        lines.append(line)
    return lines


def plant(sentences, rng, phrase):
    """The sentences as word tokens, with the phrase as one token at a random
    place inside one of them."""
    tokens = " ".join(sentences).split(" ")
    at = rng.randint(1, max(1, len(tokens) - 1))
    tokens.insert(at, phrase)
    return tokens
