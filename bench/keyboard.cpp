// Time of one keyboard recognition per keystroke (every prefix of typed words, on the full English,
// Vietnamese and pinyin word resources) and of one pinyin prediction (the real decoder, its system
// dictionary), as median and 99th percentile over all calls; then the hit and first-place rates
// on typos and pinyin strings beside the peers (KeyboardAccuracy).
#include "KeyboardAccuracy.h"
#include "hci_keyboard.h"

#include <pinyinime.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each list is typed prefix by prefix in keyboardTimes, so a word of n characters makes n queries.
// Misspelt words such as "thwre" are timed along with correct ones.
const char* const kEnglish[] = {
    "the", "which", "government", "international", "because", "through", "information", "development",
    "thwre", "peoplr", "queen", "zebra", "keyboard", "recognition", "xylophone", "yesterday", "morning",
    "about", "would", "their", "jump", "quickly", "brown", "fox", "lazy", "dog", "navigation", "radio",
    "telephone", "music", "volume", "settings", "bluetooth", "destination", "street", "station", "weather",
    "temperature", "climate", "passenger", "computer", "university", "everything", "something", "a", "i"};
// Words with and without diacritics are mixed, so both ways of typing are measured.
const char* const kViet[] = {"nguoi", "người", "viet", "Việt", "nam", "xin", "chao", "cảm", "on", "duong",
                             "đường", "thanh", "pho", "hà", "noi", "tieng", "ban", "đi", "nhà", "truong"};
// The prefixes make 180 queries a round, 46 of them from the long sentence, so that string weighs
// heavily in the pinyin figures.
const char* const kPinyin[] = {"zhongguo", "nihao", "women", "beijing", "shanghai", "xiexie", "dianhua", "shijian",
                               "yinyue", "daohang", "tianqi", "pengyou", "gongsi", "qiche", "diannao", "wenti",
                               "fazhan", "jintian", "xuexi", "gongzuo", "a", "e", "shi", "lv",
                               // a sentence typed as one string, every prefix a keystroke
                               "woaibeijingtiananmentiananmenshangtaiyangsheng"};
const char* const kHistories[] = {"你", "我", "中国", "今天", "我们", "工作", "学习", "北京", "电话", "时间",
                                  "音乐", "导航", "天气", "朋友", "公司", "上海", "汽车", "电脑", "问题", "发展"};

// Times are in microseconds; calls is the number of samples behind them.
struct Figures {
    double median;
    double p99;
    size_t calls;
};

// Sorts its own copy, so the caller's samples keep their order and number. The list must not be
// empty. For 2000 samples the median is element 1000 and the 99th percentile element 1980.
Figures figures(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    const size_t n = micros.size();
    return {micros[n / 2], micros[std::min(n - 1, n * 99 / 100)], n};
}

// The target is only printed for the reader: it is not compared with the figures and does not
// affect the exit status.
void report(const char* what, const Figures& f)
{
    std::printf("%-44s median %8.1f us   p99 %8.1f us   (%zu calls)   target: median < 2000 us\n", what, f.median,
                f.p99, f.calls);
}

// Opens one session for the word resource chosen by prefix and times every prefix of every word in
// it, rounds times over. out is written only when all calls succeed; the first error returns
// false.
bool keyboardTimes(const char* prefix, const char* const* words, size_t count, int rounds, Figures& out)
{
    int id = 0;
    const QByteArray config = QByteArray("capkey=kb.local.recog,resPrefix =") + prefix;
    if (hci_kb_session_start(config.constData(), &id) != HCI_ERR_NONE)
        return false;
    std::vector<double> micros;
    for (int round = 0; round < rounds; ++round) {
        for (size_t w = 0; w < count; ++w) {
            const QString word = QString::fromUtf8(words[w]);
            // Lengths count QString units, not UTF-8 bytes, so a cut never falls inside the byte
            // sequence of an accented letter. Each prefix is encoded afresh.
            for (int length = 1; length <= word.size(); ++length) {
                // The query holds a bare pointer into typed, so this array has to outlive the
                // recognition call.
                QByteArray typed = word.left(length).toUtf8();
                KB_RECOG_QUERY query = {};
                query.pszQuery = typed.data();
                KB_RECOG_RESULT result = {};
                const Clock::time_point start = Clock::now();
                const HCI_ERR_CODE code = hci_kb_recog(id, "inputmode=auto", &query, &result);
                // Freed before the clock is read again, so the figure includes releasing the
                // result. It also comes before the error check, so a failed call's result is
                // released too.
                hci_kb_free_recog_result(&result);
                micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                if (code != HCI_ERR_NONE)
                    return false;
            }
        }
    }
    hci_kb_session_stop(id);
    out = figures(micros);
    return true;
}

} // namespace

int main()
{
    // Run from build/bin by ./hmi bench: the fixed paths lie in the build's staging folder.
    if (qEnvironmentVariableIsEmpty("HMI_ROOT_PREFIX"))
        qputenv("HMI_ROOT_PREFIX", HMI_STAGE_DIR);
    const QByteArray root = qgetenv("HMI_ROOT_PREFIX");

    // The second call runs only if the first succeeded, and either failure ends the benchmark
    // before anything is timed.
    if (hci_init("developerKey=7ac0f13b95d24e8c0b6a1f5d3e9c27a4,appKey=c9f0b7e3,cloudUrl=https://kb-cloud.invalid/,"
                 "authPath=/etc/keyboard/")
            != HCI_ERR_NONE
        || hci_kb_init("capkey=kb.local.recog,datapath=/etc/keyboard/") != HCI_ERR_NONE) {
        std::fprintf(stderr, "keyboard: the keyboard SDK does not start under %s\n", root.constData());
        return 1;
    }
    Figures english{}, viet{}, pinyin{};
    // The languages run in this order and stop at the first failure. Pinyin makes 180 queries in
    // each of 20 rounds, 3600 samples.
    if (!keyboardTimes("english_", kEnglish, std::size(kEnglish), 20, english)
        || !keyboardTimes("viet_", kViet, std::size(kViet), 50, viet)
        || !keyboardTimes("pinyin_", kPinyin, std::size(kPinyin), 20, pinyin)) {
        std::fprintf(stderr, "keyboard: recognition failed\n");
        return 1;
    }
    report("keyboard recognition per keystroke, english", english);
    report("keyboard recognition per keystroke, viet", viet);
    report("keyboard recognition per keystroke, pinyin", pinyin);
    // KB_BENCH_CASES names another list of queries (keyboard_cases.py --held-out writes one).
    const QByteArray cases = qEnvironmentVariableIsEmpty("KB_BENCH_CASES") ? QByteArray(KB_CASES_FILE)
                                                                           : qgetenv("KB_BENCH_CASES");
    // Runs between hci_kb_init and hci_release. The outcome is kept so that the SDK is released
    // before a failure ends the program.
    const bool accuracy = keyboardAccuracy(cases.constData(), root);
    hci_release();
    if (!accuracy)
        return 1;

    const QByteArray dictionary = root + "/usr/bin/dict_pinyin.dat";
    // An unset and an empty TMPDIR both fall back to /tmp. The file serves this run only and is
    // deleted after the decoder closes.
    const QByteArray userDictionary = QByteArray(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR"))
                                      + "/bench_keyboard_user_dict.dat";
    if (!ime_pinyin::im_open_decoder(dictionary.constData(), userDictionary.constData())) {
        std::fprintf(stderr, "keyboard: the pinyin decoder does not open %s\n", dictionary.constData());
        return 1;
    }
    std::vector<double> micros;
    size_t predicted = 0;
    // 100 rounds over 20 histories give 2000 samples.
    for (int round = 0; round < 100; ++round) {
        for (const char* history : kHistories) {
            const QString text = QString::fromUtf8(history);
            // A pointer to rows of fixed width, one prediction a row. The decoder sets it through
            // the call, and the loop below reads only the count rows it reports.
            ime_pinyin::char16 (*buffer)[ime_pinyin::kMaxPredictSize + 1] = nullptr;
            // Converting the history to UTF-16 is left out of the time, while turning the
            // predictions into strings is included.
            const Clock::time_point start = Clock::now();
            const size_t count = ime_pinyin::im_get_predicts(
                reinterpret_cast<const ime_pinyin::char16*>(text.utf16()), buffer);
            QStringList words;
            // No length is passed, so each row is read up to its terminating zero.
            for (size_t i = 0; i < count; ++i)
                words << QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer[i]));
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            predicted += size_t(words.size());
        }
    }
    // The decoder is closed before its user dictionary is removed.
    ime_pinyin::im_close_decoder();
    std::remove(userDictionary.constData());
    report("pinyin prediction", figures(micros));
    // Whole-number division drops the fraction: 15900 predictions over 2000 calls would print 7.
    std::printf("%-44s %zu predictions per call on average\n", "", predicted / micros.size());
    return 0;
}
