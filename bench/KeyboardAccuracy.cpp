/*
 * Replays a tab-separated list of typed strings against their intended words and prints how often
 * the intended word is listed at all and listed first, with a median time per query. The kind
 * column steers the flow: its prefix selects the SDK session, the peer that gets the same string
 * and the table row the result is counted in. Results gather in maps from kind to Tally, filled
 * one source after another: the SDK sessions, the two pinyin sources opened directly, then
 * hunspell and the pinyin decoder. The tables are printed once these passes are over, so a peer or
 * resource that does not open costs its own figures and not the run.
 */
#include "KeyboardAccuracy.h"

#include "KbRecogniser.h"
#include "hci_keyboard.h"

#include <pinyinime.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// One line of the query list. The prefix of kind ("en-", "ru-", "vi-", "py-") decides who answers
// it, and the whole kind names the row it is counted in.
struct Case {
    QString kind;
    QString typed;
    QString intended;
};

// Running figures of one kind for one source. The counters are plain counts of queries, so a rate
// is the counter divided by queries.
struct Tally {
    int queries = 0;
    int among = 0;
    int first = 0;
    int capitalAbove = 0; // lists where a capitalised word stands above its lower-case form
    std::vector<double> micros;

    // Counts one query. A query adds at most 1 to each counter, however often the intended word
    // occurs in the list, and an empty list still counts as a query, so a source that gives
    // nothing lowers its own rates.
    void add(const QStringList& candidates, const QString& intended, double micro)
    {
        ++queries;
        among += candidates.contains(intended) ? 1 : 0;
        first += !candidates.isEmpty() && candidates.first() == intended ? 1 : 0;
        for (int i = 0; i < candidates.size(); ++i) {
            const QString& word = candidates.at(i);
            // The search starts behind i, so only a lower-case form further down counts: "Polish,
            // polish" is counted at i = 0, while "polish, Polish" is not. The break keeps it at
            // one per list.
            if (word != word.toLower() && candidates.indexOf(word.toLower(), i + 1) > i) {
                ++capitalAbove;
                break;
            }
        }
        micros.push_back(micro);
    }
    // Sorts the samples in place, so their order of arrival is lost after the first call. With an
    // even number the upper of the two middle values is taken: 1, 2, 3, 4 gives index 2, the value
    // 3. No samples give 0.
    double median()
    {
        if (micros.empty())
            return 0;
        std::sort(micros.begin(), micros.end());
        return micros[micros.size() / 2];
    }
};

// A file that cannot be opened and a file without usable lines both give an empty list, which the
// caller reports as no queries.
std::vector<Case> readCases(const char* path)
{
    std::vector<Case> cases;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    QTextStream in(&file);
    // Without a codec QTextStream in Qt 5 decodes by the locale, and the intended words would then
    // depend on the machine's settings.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        // Blank lines and lines with a missing or extra tab are dropped without a message, so the
        // queries column shows how many were really used.
        if (fields.size() == 3)
            cases.push_back({fields.at(0), fields.at(1), fields.at(2)});
    }
    return cases;
}

// One query through the SDK's C interface, on a session that is already started. The time in micro
// covers the call, the conversion of the candidates to QString and the release of the result.
QStringList ours(int session, const QString& typed, double& micro)
{
    // The query holds a bare pointer into this array, so text has to stay alive and unchanged
    // until the call returns.
    QByteArray text = typed.toUtf8();
    KB_RECOG_QUERY query = {};
    query.pszQuery = text.data();
    // Zeroed, so the loop below has nothing to read if the call leaves the result untouched.
    KB_RECOG_RESULT result = {};
    const Clock::time_point start = Clock::now();
    hci_kb_recog(session, "inputmode=auto", &query, &result);
    QStringList words;
    for (unsigned i = 0; i < result.uiResultItemCount; ++i)
        words << QString::fromUtf8(result.psResultItemList[i].pszResult);
    // The strings belong to the result. QString::fromUtf8 has copied them by now, so releasing it
    // here does not touch words.
    hci_kb_free_recog_result(&result);
    micro = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return words;
}

// hunspell -a answers each line with "*", "+ root", "-" (known word), "& typed n offset: a, b"
// (suggestions) or "# typed offset" (none), then an empty line.
bool hunspellRun(const std::vector<const Case*>& cases, std::vector<QStringList>& answers, double& microsPerQuery)
{
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"), {QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("utf-8"),
                                                QStringLiteral("-d"), QStringLiteral("en_US")});
    // This fails when the program is not installed. The caller then prints a message and leaves
    // the peer columns without figures.
    if (!hunspell.waitForStarted(5000))
        return false;
    QByteArray input;
    // In pipe mode a leading "^" makes hunspell check the rest of the line as text, so a query
    // that begins with a command character is not taken as a command.
    for (const Case* c : cases)
        input += "^" + c->typed.toUtf8() + "\n";
    const Clock::time_point start = Clock::now();
    hunspell.write(input);
    // Closing the input is what lets hunspell reach end of file and exit. Without it the wait
    // below would run into its ten-minute limit.
    hunspell.closeWriteChannel();
    if (!hunspell.waitForFinished(600000))
        return false;
    // The batch is timed as a whole, start-up of the dictionary included as far as it falls after
    // the write, so this is a mean and not a time per single query.
    microsPerQuery = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / double(cases.size());
    const QStringList lines = QString::fromUtf8(hunspell.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) { // line 0: the banner
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        // Stays empty for a word hunspell knows and for one without suggestions. The empty list is
        // still stored, because answers are matched to queries by position.
        QStringList suggestions;
        if (line.startsWith(QLatin1Char('&'))) {
            // From "& teh 3 0: the, tech, eh" the part after the first ": " is "the, tech, eh",
            // which gives three suggestions in hunspell's order.
            for (const QString& s : line.section(QLatin1String(": "), 1).split(QLatin1String(", ")))
                suggestions << s.trimmed();
        }
        answers.push_back(suggestions);
    }
    // A query that hunspell splits into two words gives two answer lines and shifts everything
    // after it. Unequal counts therefore discard the whole batch.
    return answers.size() == cases.size();
}

// The peer's search for one pinyin string. im_open_decoder must have succeeded before, since the
// search works on the decoder's global state.
QStringList googlePinyin(const QString& typed, double& micro)
{
    const QByteArray keys = typed.toLatin1();
    const Clock::time_point start = Clock::now();
    // Drops the state of the previous string, so that a query does not build on the one before it.
    ime_pinyin::im_reset_search();
    // At most 24 candidates are fetched, which also bounds the time measured and the depth at
    // which the intended text can count as listed.
    const size_t count = std::min<size_t>(ime_pinyin::im_search(keys.constData(), size_t(keys.size())), 24);
    QStringList words;
    for (size_t i = 0; i < count; ++i) {
        // 64 zeroed units with 63 offered to the decoder leave a terminating zero, which
        // QString::fromUtf16 needs to find the end.
        ime_pinyin::char16 buffer[64] = {};
        if (ime_pinyin::im_get_candidate(i, buffer, 63))
            words << QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
    }
    micro = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return words;
}

// The pinyin resource's candidates from one source, as the SDK would list them.
QStringList pinyinFrom(const CKbRecogniser& recogniser, const QString& typed, double& micro)
{
    const Clock::time_point start = Clock::now();
    QStringList words;
    for (const CKbRecogniser::Candidate& c : recogniser.recognise(typed, CKbRecogniser::Casing::Auto))
        words << c.text;
    micro = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return words;
}

// Whether the typed letters split into keys whose likeliest entries (the first of each key's
// range, by count) spell the intended text: a ranking by word counts alone can list it first.
bool likeliestSpells(const CKbWordResource& resource, const QByteArray& typed, const QString& intended)
{
    // reached[i][j]: the first i letters give the first j characters.
    const int n = typed.size(), m = intended.size();
    // A table over both strings, filled by increasing i, so a cell is final before it is extended.
    // If the first entry for "ni" is 你 and the first for "hao" is 好, then "nihao" marks [2][1] and
    // from there [5][2], the cell returned for 你好.
    std::vector<std::vector<char>> reached(size_t(n) + 1, std::vector<char>(size_t(m) + 1, 0));
    reached[0][0] = 1;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (!reached[size_t(i)][size_t(j)])
                continue;
            for (int end = i + 1; end <= n; ++end) {
                const QByteArray part = typed.mid(i, end - i);
                const auto range = resource.prefixRange(part);
                // No key begins with this part, so no longer part can match either and the inner
                // loop ends.
                if (range.first == range.second)
                    break;
                // The range also holds keys that merely begin with the part. When its first key is
                // longer than the part, the split is not usable here, but a longer part may still
                // be.
                if (qstrlen(resource.key(range.first)) != uint(part.size()))
                    continue;
                const QString text = QString::fromUtf8(resource.text(range.first));
                // The match starts at character j, so j plus the length of the text cannot pass m
                // and the index stays inside the row.
                if (intended.midRef(j).startsWith(text))
                    reached[size_t(end)][size_t(j + text.size())] = 1;
            }
        }
    }
    return reached[size_t(n)][size_t(m)] != 0;
}

// Gives 0 for an empty set instead of dividing by zero, which happens for kinds a source was not
// asked about.
double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 0.0;
}

} // namespace

// Returns false when there are no queries or a session does not start. A missing peer or pinyin
// resource file still ends in true, with dashes or zeros in the tables.
bool keyboardAccuracy(const char* casesFile, const QByteArray& root)
{
    const std::vector<Case> cases = readCases(casesFile);
    if (cases.empty()) {
        std::fprintf(stderr, "bench_keyboard: no queries in %s\n", casesFile);
        return false;
    }
    int english = 0, pinyin = 0, russian = 0, viet = 0;
    if (hci_kb_session_start("capkey=kb.local.recog,resPrefix=english_", &english) != HCI_ERR_NONE
        || hci_kb_session_start("capkey=kb.local.recog,resPrefix=pinyin_", &pinyin) != HCI_ERR_NONE
        || hci_kb_session_start("capkey=kb.local.recog,resPrefix=russian_", &russian) != HCI_ERR_NONE
        || hci_kb_session_start("capkey=kb.local.recog,resPrefix=viet_", &viet) != HCI_ERR_NONE) {
        std::fprintf(stderr, "bench_keyboard: no english_, pinyin_ or russian_ session\n");
        return false;
    }
    // KB_BENCH_MISSES=1 lists the queries whose intended word is not first.
    const bool listMisses = qEnvironmentVariableIntValue("KB_BENCH_MISSES") != 0;
    // KB_BENCH_PEERS=0 leaves hunspell and the pinyin decoder out (quick runs while calibrating).
    const bool withPeers = qgetenv("KB_BENCH_PEERS") != "0";
    // Keeps the kinds in the order of the file for the printed rows. QMap would give them sorted
    // by name.
    QStringList kinds;
    QMap<QString, Tally> ourTally, peerTally;
    // Holds pointers into cases, which is const and so does not reallocate while they are in use.
    std::vector<const Case*> englishCases;
    for (const Case& c : cases) {
        if (!kinds.contains(c.kind))
            kinds << c.kind;
        const bool isEnglish = c.kind.startsWith(QLatin1String("en-"));
        double micro = 0;
        const bool isRussian = c.kind.startsWith(QLatin1String("ru-"));
        const bool isViet = c.kind.startsWith(QLatin1String("vi-"));
        // A kind with none of the three prefixes goes to the pinyin session.
        const QStringList words =
            ours(isEnglish ? english : isRussian ? russian : isViet ? viet : pinyin, c.typed, micro);
        ourTally[c.kind].add(words, c.intended, micro);
        if (listMisses && (words.isEmpty() || words.first() != c.intended))
            std::printf("miss %s %s -> %s (%s): %s\n", qPrintable(c.kind), qPrintable(c.typed), qPrintable(c.intended),
                        words.contains(c.intended) ? "listed" : "not listed",
                        qPrintable(words.mid(0, 5).join(QLatin1Char(' '))));
        if (isEnglish)
            englishCases.push_back(&c);
    }
    hci_kb_session_stop(english);
    hci_kb_session_stop(pinyin);
    hci_kb_session_stop(russian);
    hci_kb_session_stop(viet);

    // The pinyin sources one by one, on the resource and decoder dictionary the SDK reads.
    QMap<QString, Tally> wordsTally, decoderTally;
    QMap<QString, std::pair<int, int>> likeliest; // strings of words: (queries, the likeliest words spell it)
    {
        QFile file(QString::fromUtf8(root + "/etc/keyboard/pinyin_kb_words.dat"));
        auto resource = std::make_shared<CKbWordResource>();
        const auto decoder = CKbPinyinDecoder::open(QString::fromUtf8(root + "/etc/keyboard/pinyin_kb_decoder.dat"));
        // Both files must load before either source is measured. Otherwise the two tallies stay
        // empty and their table prints zeros.
        if (file.open(QIODevice::ReadOnly) && resource->load(file.readAll()) && decoder) {
            const CKbRecogniser words(resource, decoder, CKbRecogniser::PinyinSource::Words);
            const CKbRecogniser decoded(resource, decoder, CKbRecogniser::PinyinSource::Decoder);
            for (const Case& c : cases) {
                if (!c.kind.startsWith(QLatin1String("py-")))
                    continue;
                double micro = 0;
                const QStringList fromWords = pinyinFrom(words, c.typed, micro);
                wordsTally[c.kind].add(fromWords, c.intended, micro);
                const QStringList fromDecoder = pinyinFrom(decoded, c.typed, micro);
                decoderTally[c.kind].add(fromDecoder, c.intended, micro);
                if (c.kind == QLatin1String("py-phrase") || c.kind == QLatin1String("py-text")) {
                    // The pair counts strings tried and strings spelled by the likeliest entries,
                    // for these two kinds only.
                    ++likeliest[c.kind].first;
                    likeliest[c.kind].second += likeliestSpells(*resource, c.typed.toLatin1(), c.intended) ? 1 : 0;
                }
            }
        }
    }

    std::vector<QStringList> answers;
    double hunspellMicros = 0;
    const bool haveHunspell = withPeers && hunspellRun(englishCases, answers, hunspellMicros);
    if (haveHunspell) {
        // answers[i] belongs to englishCases[i], which hunspellRun has confirmed by the count. The
        // same mean time is added for every query, so the printed median equals that mean.
        for (size_t i = 0; i < englishCases.size(); ++i)
            peerTally[englishCases[i]->kind].add(answers[i], englishCases[i]->intended, hunspellMicros);
    } else if (withPeers) {
        std::fprintf(stderr, "bench_keyboard: hunspell -a -d en_US does not answer; no English peer figures\n");
    }

    const QByteArray dictionary = root + "/usr/bin/dict_pinyin.dat";
    // The decoder gets a user dictionary of its own in the temporary folder. It is removed after
    // the decoder closes, so one run does not start from the user dictionary of another.
    const QByteArray userDictionary = QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR"))
                                      + "/bench_keyboard_accuracy_user_dict.dat";
    // The empty branch skips the decoder silently when peers were switched off, so the message
    // below is left for a real failure to open.
    if (!withPeers) {
    } else if (ime_pinyin::im_open_decoder(dictionary.constData(), userDictionary.constData())) {
        for (const Case& c : cases) {
            if (c.kind.startsWith(QLatin1String("py-"))) {
                double micro = 0;
                const QStringList words = googlePinyin(c.typed, micro);
                peerTally[c.kind].add(words, c.intended, micro);
            }
        }
        ime_pinyin::im_close_decoder();
        std::remove(userDictionary.constData());
    } else {
        std::fprintf(stderr, "bench_keyboard: the pinyin decoder does not open %s\n", dictionary.constData());
    }

    std::printf("\n%-18s %7s | %-22s %10s | %-22s %10s %6s\n", "kind", "queries", "ours: among / first",
                "median us", "peer: among / first", "median us", "peer");
    for (const QString& kind : kinds) {
        Tally& o = ourTally[kind];
        // Looking up a kind without a peer inserts an empty Tally, and its zero queries select the
        // row of dashes.
        Tally& p = peerTally[kind];
        const char* peer = kind.startsWith(QLatin1String("en-"))   ? "hunspell"
                           : kind.startsWith(QLatin1String("py-")) ? "googlepinyin"
                                                                   : "(none)";
        std::printf("%-18s %7d | %8.1f / %5.1f %%      %10.1f | ", qPrintable(kind), o.queries,
                    percent(o.among, o.queries), percent(o.first, o.queries), o.median());
        if (p.queries)
            std::printf("%8.1f / %5.1f %%      %10.1f %s\n", percent(p.among, p.queries), percent(p.first, p.queries),
                        p.median(), peer);
        else
            std::printf("%22s %10s %s\n", "-", "-", peer);
    }
    std::printf("\npinyin candidates by source (the SDK lists the merged ones)\n%-18s | %-22s %10s | %-22s %10s\n",
                "kind", "words: among / first", "median us", "decoder: among / first", "median us");
    for (const QString& kind : kinds) {
        if (!kind.startsWith(QLatin1String("py-")))
            continue;
        Tally& w = wordsTally[kind];
        Tally& d = decoderTally[kind];
        std::printf("%-18s | %8.1f / %5.1f %%      %10.1f | %8.1f / %5.1f %%      %10.1f\n", qPrintable(kind),
                    percent(w.among, w.queries), percent(w.first, w.queries), w.median(), percent(d.among, d.queries),
                    percent(d.first, d.queries), d.median());
    }
    for (auto it = likeliest.cbegin(); it != likeliest.cend(); ++it)
        std::printf("%s: strings whose words are each the likeliest of their keys (the most first places a "
                    "ranking by word counts can give): %d of %d (%.1f %%)\n",
                    qPrintable(it.key()), it.value().second, it.value().first,
                    percent(it.value().second, it.value().first));
    // Hunspell is asked about the English kinds only, so its total covers fewer queries than ours
    // when Russian kinds are in the list.
    int capitalAbove = 0, englishQueries = 0, peerCapitalAbove = 0, peerQueries = 0;
    for (const QString& kind : kinds) {
        if (kind.startsWith(QLatin1String("en-")) || kind.startsWith(QLatin1String("ru-"))) {
            capitalAbove += ourTally[kind].capitalAbove;
            englishQueries += ourTally[kind].queries;
            peerCapitalAbove += peerTally[kind].capitalAbove;
            peerQueries += peerTally[kind].queries;
        }
    }
    std::printf("lower-case English and Russian queries listing a capitalised word above its lower-case form: ours %d of %d, "
                "hunspell %d of %d\n",
                capitalAbove, englishQueries, peerCapitalAbove, peerQueries);
    std::printf("(hunspell's time is its whole batch over the pipe divided by the queries)\n");
    return true;
}
