#ifndef VIETTELEX_H
#define VIETTELEX_H
// The Vietnamese Telex tables. Every letter is one precomposed code point (ấ is U+1EA5); the
// composer compares exactly, without normalising.
#include <QString>

// The letters a Telex key can change; a letter's position is its letter index (0-23).
inline const QString DoubleWordToInt[24] = {
    QStringLiteral("a"), QStringLiteral("ă"), QStringLiteral("â"), QStringLiteral("o"), QStringLiteral("ô"), QStringLiteral("ơ"),
    QStringLiteral("u"), QStringLiteral("ư"), QStringLiteral("e"), QStringLiteral("ê"), QStringLiteral("d"), QStringLiteral("đ"),
    QStringLiteral("A"), QStringLiteral("Ă"), QStringLiteral("Â"), QStringLiteral("O"), QStringLiteral("Ô"), QStringLiteral("Ơ"),
    QStringLiteral("U"), QStringLiteral("Ư"), QStringLiteral("E"), QStringLiteral("Ê"), QStringLiteral("D"), QStringLiteral("Đ")
};

// The letter-changing keys; a key's position is its key index (0-9).
inline const QString DoubleWordToIntLast[10] = {
    QStringLiteral("a"), QStringLiteral("o"), QStringLiteral("w"), QStringLiteral("e"), QStringLiteral("d"), QStringLiteral("A"),
    QStringLiteral("O"), QStringLiteral("W"), QStringLiteral("E"), QStringLiteral("D")
};

// The tone keys, each in both cases; position / 2 + 1 is the tone (1 acute ... 5 dot below).
inline const QString ToneKey[10] = {
    QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("f"), QStringLiteral("F"), QStringLiteral("r"), QStringLiteral("R"),
    QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("j"), QStringLiteral("J")
};

// Key k typed after letter c gives ventDoubleWord[k * 24 + c]: the changed letter in the letter's
// case, the letter and the key as typed when the key undoes its own change, else letter + key.
inline const QString ventDoubleWord[240] = {
    // a
    QStringLiteral("â"), QStringLiteral("â"), QStringLiteral("aa"), QStringLiteral("oa"), QStringLiteral("ôa"), QStringLiteral("ơa"),
    QStringLiteral("ua"), QStringLiteral("ưa"), QStringLiteral("ea"), QStringLiteral("êa"), QStringLiteral("da"), QStringLiteral("đa"),
    QStringLiteral("Â"), QStringLiteral("Â"), QStringLiteral("Aa"), QStringLiteral("Oa"), QStringLiteral("Ôa"), QStringLiteral("Ơa"),
    QStringLiteral("Ua"), QStringLiteral("Ưa"), QStringLiteral("Ea"), QStringLiteral("Êa"), QStringLiteral("Da"), QStringLiteral("Đa"),
    // o
    QStringLiteral("ao"), QStringLiteral("ăo"), QStringLiteral("âo"), QStringLiteral("ô"), QStringLiteral("oo"), QStringLiteral("ô"),
    QStringLiteral("uo"), QStringLiteral("ưo"), QStringLiteral("eo"), QStringLiteral("êo"), QStringLiteral("do"), QStringLiteral("đo"),
    QStringLiteral("Ao"), QStringLiteral("Ăo"), QStringLiteral("Âo"), QStringLiteral("Ô"), QStringLiteral("Oo"), QStringLiteral("Ô"),
    QStringLiteral("Uo"), QStringLiteral("Ưo"), QStringLiteral("Eo"), QStringLiteral("Êo"), QStringLiteral("Do"), QStringLiteral("Đo"),
    // w
    QStringLiteral("ă"), QStringLiteral("aw"), QStringLiteral("ă"), QStringLiteral("ơ"), QStringLiteral("ơ"), QStringLiteral("ow"),
    QStringLiteral("ư"), QStringLiteral("uw"), QStringLiteral("ew"), QStringLiteral("êw"), QStringLiteral("dw"), QStringLiteral("đw"),
    QStringLiteral("Ă"), QStringLiteral("Aw"), QStringLiteral("Ă"), QStringLiteral("Ơ"), QStringLiteral("Ơ"), QStringLiteral("Ow"),
    QStringLiteral("Ư"), QStringLiteral("Uw"), QStringLiteral("Ew"), QStringLiteral("Êw"), QStringLiteral("Dw"), QStringLiteral("Đw"),
    // e
    QStringLiteral("ae"), QStringLiteral("ăe"), QStringLiteral("âe"), QStringLiteral("oe"), QStringLiteral("ôe"), QStringLiteral("ơe"),
    QStringLiteral("ue"), QStringLiteral("ưe"), QStringLiteral("ê"), QStringLiteral("ee"), QStringLiteral("de"), QStringLiteral("đe"),
    QStringLiteral("Ae"), QStringLiteral("Ăe"), QStringLiteral("Âe"), QStringLiteral("Oe"), QStringLiteral("Ôe"), QStringLiteral("Ơe"),
    QStringLiteral("Ue"), QStringLiteral("Ưe"), QStringLiteral("Ê"), QStringLiteral("Ee"), QStringLiteral("De"), QStringLiteral("Đe"),
    // d
    QStringLiteral("ad"), QStringLiteral("ăd"), QStringLiteral("âd"), QStringLiteral("od"), QStringLiteral("ôd"), QStringLiteral("ơd"),
    QStringLiteral("ud"), QStringLiteral("ưd"), QStringLiteral("ed"), QStringLiteral("êd"), QStringLiteral("đ"), QStringLiteral("dd"),
    QStringLiteral("Ad"), QStringLiteral("Ăd"), QStringLiteral("Âd"), QStringLiteral("Od"), QStringLiteral("Ôd"), QStringLiteral("Ơd"),
    QStringLiteral("Ud"), QStringLiteral("Ưd"), QStringLiteral("Ed"), QStringLiteral("Êd"), QStringLiteral("Đ"), QStringLiteral("Dd"),
    // A
    QStringLiteral("â"), QStringLiteral("â"), QStringLiteral("aA"), QStringLiteral("oA"), QStringLiteral("ôA"), QStringLiteral("ơA"),
    QStringLiteral("uA"), QStringLiteral("ưA"), QStringLiteral("eA"), QStringLiteral("êA"), QStringLiteral("dA"), QStringLiteral("đA"),
    QStringLiteral("Â"), QStringLiteral("Â"), QStringLiteral("AA"), QStringLiteral("OA"), QStringLiteral("ÔA"), QStringLiteral("ƠA"),
    QStringLiteral("UA"), QStringLiteral("ƯA"), QStringLiteral("EA"), QStringLiteral("ÊA"), QStringLiteral("DA"), QStringLiteral("ĐA"),
    // O
    QStringLiteral("aO"), QStringLiteral("ăO"), QStringLiteral("âO"), QStringLiteral("ô"), QStringLiteral("oO"), QStringLiteral("ô"),
    QStringLiteral("uO"), QStringLiteral("ưO"), QStringLiteral("eO"), QStringLiteral("êO"), QStringLiteral("dO"), QStringLiteral("đO"),
    QStringLiteral("AO"), QStringLiteral("ĂO"), QStringLiteral("ÂO"), QStringLiteral("Ô"), QStringLiteral("OO"), QStringLiteral("Ô"),
    QStringLiteral("UO"), QStringLiteral("ƯO"), QStringLiteral("EO"), QStringLiteral("ÊO"), QStringLiteral("DO"), QStringLiteral("ĐO"),
    // W
    QStringLiteral("ă"), QStringLiteral("aW"), QStringLiteral("ă"), QStringLiteral("ơ"), QStringLiteral("ơ"), QStringLiteral("oW"),
    QStringLiteral("ư"), QStringLiteral("uW"), QStringLiteral("eW"), QStringLiteral("êW"), QStringLiteral("dW"), QStringLiteral("đW"),
    QStringLiteral("Ă"), QStringLiteral("AW"), QStringLiteral("Ă"), QStringLiteral("Ơ"), QStringLiteral("Ơ"), QStringLiteral("OW"),
    QStringLiteral("Ư"), QStringLiteral("UW"), QStringLiteral("EW"), QStringLiteral("ÊW"), QStringLiteral("DW"), QStringLiteral("ĐW"),
    // E
    QStringLiteral("aE"), QStringLiteral("ăE"), QStringLiteral("âE"), QStringLiteral("oE"), QStringLiteral("ôE"), QStringLiteral("ơE"),
    QStringLiteral("uE"), QStringLiteral("ưE"), QStringLiteral("ê"), QStringLiteral("eE"), QStringLiteral("dE"), QStringLiteral("đE"),
    QStringLiteral("AE"), QStringLiteral("ĂE"), QStringLiteral("ÂE"), QStringLiteral("OE"), QStringLiteral("ÔE"), QStringLiteral("ƠE"),
    QStringLiteral("UE"), QStringLiteral("ƯE"), QStringLiteral("Ê"), QStringLiteral("EE"), QStringLiteral("DE"), QStringLiteral("ĐE"),
    // D
    QStringLiteral("aD"), QStringLiteral("ăD"), QStringLiteral("âD"), QStringLiteral("oD"), QStringLiteral("ôD"), QStringLiteral("ơD"),
    QStringLiteral("uD"), QStringLiteral("ưD"), QStringLiteral("eD"), QStringLiteral("êD"), QStringLiteral("đ"), QStringLiteral("dD"),
    QStringLiteral("AD"), QStringLiteral("ĂD"), QStringLiteral("ÂD"), QStringLiteral("OD"), QStringLiteral("ÔD"), QStringLiteral("ƠD"),
    QStringLiteral("UD"), QStringLiteral("ƯD"), QStringLiteral("ED"), QStringLiteral("ÊD"), QStringLiteral("Đ"), QStringLiteral("DD")
};

// Vowel row (0-11 lower case, 12-23 upper case; rows 0-9 and 12-21 in letter-index order) times
// 6 plus the tone: 0 none, 1 acute, 2 grave, 3 hook above, 4 tilde, 5 dot below.
inline const QString Tone[144] = {
    QStringLiteral("a"), QStringLiteral("á"), QStringLiteral("à"), QStringLiteral("ả"), QStringLiteral("ã"), QStringLiteral("ạ"),
    QStringLiteral("ă"), QStringLiteral("ắ"), QStringLiteral("ằ"), QStringLiteral("ẳ"), QStringLiteral("ẵ"), QStringLiteral("ặ"),
    QStringLiteral("â"), QStringLiteral("ấ"), QStringLiteral("ầ"), QStringLiteral("ẩ"), QStringLiteral("ẫ"), QStringLiteral("ậ"),
    QStringLiteral("o"), QStringLiteral("ó"), QStringLiteral("ò"), QStringLiteral("ỏ"), QStringLiteral("õ"), QStringLiteral("ọ"),
    QStringLiteral("ô"), QStringLiteral("ố"), QStringLiteral("ồ"), QStringLiteral("ổ"), QStringLiteral("ỗ"), QStringLiteral("ộ"),
    QStringLiteral("ơ"), QStringLiteral("ớ"), QStringLiteral("ờ"), QStringLiteral("ở"), QStringLiteral("ỡ"), QStringLiteral("ợ"),
    QStringLiteral("u"), QStringLiteral("ú"), QStringLiteral("ù"), QStringLiteral("ủ"), QStringLiteral("ũ"), QStringLiteral("ụ"),
    QStringLiteral("ư"), QStringLiteral("ứ"), QStringLiteral("ừ"), QStringLiteral("ử"), QStringLiteral("ữ"), QStringLiteral("ự"),
    QStringLiteral("e"), QStringLiteral("é"), QStringLiteral("è"), QStringLiteral("ẻ"), QStringLiteral("ẽ"), QStringLiteral("ẹ"),
    QStringLiteral("ê"), QStringLiteral("ế"), QStringLiteral("ề"), QStringLiteral("ể"), QStringLiteral("ễ"), QStringLiteral("ệ"),
    QStringLiteral("i"), QStringLiteral("í"), QStringLiteral("ì"), QStringLiteral("ỉ"), QStringLiteral("ĩ"), QStringLiteral("ị"),
    QStringLiteral("y"), QStringLiteral("ý"), QStringLiteral("ỳ"), QStringLiteral("ỷ"), QStringLiteral("ỹ"), QStringLiteral("ỵ"),
    QStringLiteral("A"), QStringLiteral("Á"), QStringLiteral("À"), QStringLiteral("Ả"), QStringLiteral("Ã"), QStringLiteral("Ạ"),
    QStringLiteral("Ă"), QStringLiteral("Ắ"), QStringLiteral("Ằ"), QStringLiteral("Ẳ"), QStringLiteral("Ẵ"), QStringLiteral("Ặ"),
    QStringLiteral("Â"), QStringLiteral("Ấ"), QStringLiteral("Ầ"), QStringLiteral("Ẩ"), QStringLiteral("Ẫ"), QStringLiteral("Ậ"),
    QStringLiteral("O"), QStringLiteral("Ó"), QStringLiteral("Ò"), QStringLiteral("Ỏ"), QStringLiteral("Õ"), QStringLiteral("Ọ"),
    QStringLiteral("Ô"), QStringLiteral("Ố"), QStringLiteral("Ồ"), QStringLiteral("Ổ"), QStringLiteral("Ỗ"), QStringLiteral("Ộ"),
    QStringLiteral("Ơ"), QStringLiteral("Ớ"), QStringLiteral("Ờ"), QStringLiteral("Ở"), QStringLiteral("Ỡ"), QStringLiteral("Ợ"),
    QStringLiteral("U"), QStringLiteral("Ú"), QStringLiteral("Ù"), QStringLiteral("Ủ"), QStringLiteral("Ũ"), QStringLiteral("Ụ"),
    QStringLiteral("Ư"), QStringLiteral("Ứ"), QStringLiteral("Ừ"), QStringLiteral("Ử"), QStringLiteral("Ữ"), QStringLiteral("Ự"),
    QStringLiteral("E"), QStringLiteral("É"), QStringLiteral("È"), QStringLiteral("Ẻ"), QStringLiteral("Ẽ"), QStringLiteral("Ẹ"),
    QStringLiteral("Ê"), QStringLiteral("Ế"), QStringLiteral("Ề"), QStringLiteral("Ể"), QStringLiteral("Ễ"), QStringLiteral("Ệ"),
    QStringLiteral("I"), QStringLiteral("Í"), QStringLiteral("Ì"), QStringLiteral("Ỉ"), QStringLiteral("Ĩ"), QStringLiteral("Ị"),
    QStringLiteral("Y"), QStringLiteral("Ý"), QStringLiteral("Ỳ"), QStringLiteral("Ỷ"), QStringLiteral("Ỹ"), QStringLiteral("Ỵ")
};

#endif
