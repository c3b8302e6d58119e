// Subtitle files as people bring them: SRT, WebVTT and ASS/SSA in UTF-8 or UTF-16, with the
// quirks editors leave in them, read into cues in the renderer's markup; files that cannot be
// used are refused with a message that says why.
#include "core/caption_text.h"
#include "core/errors.h"
#include "data/probe/subtitle_file_reader.h"

#include <QStringEncoder>
#include <QTest>

using namespace std::chrono;

// Lets QList<CaptionCue> serve as a test data column, which QTest stores by meta type.
Q_DECLARE_METATYPE(CaptionCue)

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Times are in microseconds, so 1'000'000 is one second. The text is the expected renderer markup,
// where a doubled backslash in the source is a single one in the cue.
CaptionCue cue(qint64 startUs, qint64 endUs, const char *text)
{
    return CaptionCue{microseconds(startUs), microseconds(endUs), u8(text)};
}

// Turns cues into lines such as "1000000-2500000 [Hello]", so that a failed comparison prints the
// actual times and text. The text is filled in last, because a later arg() call would replace a
// place marker such as %1 inside it.
QString described(const QList<CaptionCue> &cues)
{
    QStringList out;
    for (const CaptionCue &c : cues)
        out << QStringLiteral("%1-%2 [%3]").arg(c.start.count()).arg(c.end.count()).arg(c.text);
    return out.join(QLatin1Char('\n'));
}

// The message of the CaptionException reading the bytes throws, or a note that none was thrown.
QString refusal(const QByteArray &bytes)
{
    // Only CaptionException is turned into text; another exception type would escape and fail the
    // test. The note returned at the end equals none of the expected messages, so a file accepted
    // by mistake shows up clearly.
    try {
        SubtitleFileReader::read(bytes);
    } catch (const CaptionException &e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

// Writes a byte order mark first, two bytes in UTF-16 and three in UTF-8. Tests that need UTF-16
// without one cut off the first two bytes.
QByteArray encoded(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The messages are compared word for word, so a change of wording in the reader has to be repeated
// here.
const QString notText = QStringLiteral("This subtitle file is not in UTF-8 or UTF-16 text. Save it as UTF-8 in your "
                                       "subtitle editor and choose it again.");
const QString empty = QStringLiteral("This subtitle file is empty.");
const QString noCaptions = QStringLiteral("This subtitle file holds no captions.");
const QString notSubtitles = QStringLiteral("This file is not a subtitle file (SRT, WebVTT or ASS).");

// Differs from the simplest script on purpose: Style stands before Start in the Format line, the
// later cue comes first, a Comment event lies between, and one text contains commas. A reader that
// assumes fixed columns or file order fails on it.
const char *const assFile = "[Script Info]\n"
                            "ScriptType: v4.00+\n"
                            "PlayResX: 1920\n"
                            "\n"
                            "[V4+ Styles]\n"
                            "Format: Name, Fontname, Fontsize, PrimaryColour, Bold\n"
                            "Style: Default,Arial,48,&H00FFFFFF,0\n"
                            "\n"
                            "[Events]\n"
                            "Format: Layer, Style, Start, End, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                            "Dialogue: 0,Default,0:00:05.00,0:00:06.50,,0,0,0,,Later, with, commas\n"
                            "Comment: 0,Default,0:00:01.00,0:00:02.00,,0,0,0,,not shown\n"
                            "Dialogue: 0,Default,0:00:01.25,0:00:02.00,,0,0,0,,{\\an8}Top\\Nline\n";

} // namespace

// Table-driven checks of the reader and of the two CaptionText functions that work on its markup.
// QTest runs a slot once for each row of the function with the same name plus "_data", so a new
// case usually needs just a new row.
class TestSubtitleFileReader : public QObject {
    Q_OBJECT
private slots:
    void readsCues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<CaptionCue>>("expected");

        QTest::newRow("SRT with BOM and CRLF")
            << QByteArray("\xEF\xBB\xBF"
                          "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n"
                          "2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n")
            << QList<CaptionCue>{cue(1'000'000, 2'500'000, "Hello"), cue(3'000'000, 4'000'000, "World")};
        // 1 min 2.345 s is 62'345'000 µs, and 1 h 2 min 3.004 s is 3'723'004'000 µs. The second
        // value exceeds a signed 32-bit integer, so times need 64 bits.
        QTest::newRow("SRT time to the microsecond") << QByteArray("1\n00:01:02,345 --> 01:02:03,004\nx\n")
                                                     << QList<CaptionCue>{cue(62'345'000, 3'723'004'000, "x")};
        // The literal is split before the "e" because a hex escape takes in each hex digit that
        // follows; "\x9Fe" would be read as one value. The line break inside the cue becomes \N.
        QTest::newRow("SRT two lines, non-ASCII") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nGr\xC3\xBC\xC3\x9F"
                                                                "e,\n\xE6\x9D\xB1\xE4\xBA\xAC\n")
                                                  << QList<CaptionCue>{cue(1'000'000, 2'000'000, "Grüße,\\N東京")};
        // HTML colours run red, green, blue while ASS runs blue, green, red, so #FF8000 becomes
        // &H0080FF&. A font tag without a colour leaves no markup, and neither does its closing
        // tag.
        QTest::newRow("SRT tags") << QByteArray(
                                         "1\n00:00:01,000 --> 00:00:02,000\n{\\an8}<i>Up</i> <b>here</b> <u>now</u>\n"
                                         "<font color=\"#FF8000\">orange</font> <font face=\"Arial\">plain</font>\n")
                                  << QList<CaptionCue>{cue(1'000'000, 2'000'000,
                                                           "{\\an8}{\\i1}Up{\\i0} {\\b1}here{\\b0} {\\u1}now{\\u0}\\N"
                                                           "{\\c&H0080FF&}orange{\\c} plain")};
        // Closing the inner tag has to bring back the outer colour rather than reset it, so open
        // colours must be remembered as a stack. Only the last closing tag writes the plain {\c}.
        // The first colour also shows that quotes are optional.
        QTest::newRow("SRT nested font colours")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n"
                          "<font color=#112233>a<font color=\"#445566\">b</font>c</font>d\n")
            << QList<CaptionCue>{cue(1'000'000, 2'000'000, "{\\c&H332211&}a{\\c&H665544&}b{\\c&H332211&}c{\\c}d")};
        // The renderer would take {sigh} for an override block and hide the word, so the braces go
        // and the text stays.
        QTest::newRow("SRT braces that are no override block")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n{sigh} fine }\n")
            << QList<CaptionCue>{cue(1'000'000, 2'000'000, "sigh fine")};
        // The line "garbled" stands where a cue number would and is skipped. A dot serves as well
        // as a comma before the milliseconds, and the arrow needs no spaces around it.
        QTest::newRow("SRT dot, no numbers, extra blank lines, trailing spaces")
            << QByteArray("\n\n00:00:01.000 --> 00:00:02.000   \nOne  \n\n\n\n"
                          "garbled\n00:00:03.000-->00:00:04.000\nTwo\n\n")
            << QList<CaptionCue>{cue(1'000'000, 2'000'000, "One"), cue(3'000'000, 4'000'000, "Two")};
        // The "2" directly before a time line must be read as the next cue's number, not as a
        // second line of the first cue.
        QTest::newRow("SRT number with no blank line before it")
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nOne\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
            << QList<CaptionCue>{cue(1'000'000, 2'000'000, "One"), cue(3'000'000, 4'000'000, "Two")};
        // Cue 3 has no length and cue 4 ends before it starts, so both vanish. "first" and
        // "second" both start at 1 s and keep their file order, though "second" ends earlier:
        // sorting looks at the start alone.
        QTest::newRow("SRT sorted, stable, end not after start dropped")
            << QByteArray("1\n00:00:05,000 --> 00:00:06,000\nlate\n\n"
                          "2\n00:00:01,000 --> 00:00:03,000\nfirst\n\n"
                          "3\n00:00:02,000 --> 00:00:02,000\nnothing\n\n"
                          "4\n00:00:04,000 --> 00:00:03,000\nbackwards\n\n"
                          "5\n00:00:01,000 --> 00:00:02,000\nsecond\n")
            << QList<CaptionCue>{cue(1'000'000, 3'000'000, "first"), cue(1'000'000, 2'000'000, "second"),
                                 cue(5'000'000, 6'000'000, "late")};
        // Overlapping cues are left as they are; the long one is neither cut nor split around the
        // short one.
        QTest::newRow("SRT spanning the whole cue list")
            << QByteArray("1\n00:00:00,000 --> 00:10:00,000\nall along\n\n"
                          "2\n00:00:02,000 --> 00:00:03,000\nmeanwhile\n")
            << QList<CaptionCue>{cue(0, 600'000'000, "all along"), cue(2'000'000, 3'000'000, "meanwhile")};

        // NOTE, STYLE and REGION blocks, the identifier "intro" and the settings after the end
        // time leave no trace. Hours may be missing, so 00:01.500 is 1'500'000 µs. Voice, class,
        // language, ruby and inline time tags go while their text stays. Entities are decoded,
        // with &nbsp; becoming the hard space \h.
        QTest::newRow("WebVTT")
            << QByteArray("WEBVTT - a title\nKind: captions\n\n"
                          "NOTE a comment\nover two lines\n\n"
                          "STYLE\n::cue { color: yellow }\n\n"
                          "REGION\nid:fred\n\n"
                          "intro\n00:01.500 --> 00:02.000 align:start line:0\n<v Roger>Hi &amp; bye</v>\n\n"
                          "01:00:00.000 --> 01:00:01.000\n<c.yellow>a&lt;b&gt;c</c>&nbsp;<00:00:01.200>d&lrm;\n"
                          "<i.loud>e</i> <ruby>f<rt>g</rt></ruby> <lang en>h</lang>\n")
            << QList<CaptionCue>{cue(1'500'000, 2'000'000, "Hi & bye"),
                                 cue(3'600'000'000, 3'601'000'000, "a<b>c\\hd\u200E\\N{\\i1}e{\\i0} fg h")};

        // The Format line names ten fields, so Text is whatever follows the ninth comma, including
        // further commas.
        QTest::newRow("ASS, Format reordered, commas in text, Comment skipped")
            << QByteArray(assFile)
            << QList<CaptionCue>{cue(1'250'000, 2'000'000, "{\\an8}Top\\Nline"),
                                 cue(5'000'000, 6'500'000, "Later, with, commas")};
        // The old format starts its events with Marked=0 instead of a layer number. Fractions are
        // hundredths, so 2.10 is 2'100'000 µs.
        QTest::newRow("SSA v4 Styles")
            << QByteArray("[Script Info]\r\nScriptType: v4.00\r\n\r\n"
                          "[V4 Styles]\r\nFormat: Name, Fontname, Fontsize\r\nStyle: Default,Arial,20\r\n\r\n"
                          "[Events]\r\n"
                          "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                          "Dialogue: Marked=0,0:00:01.00,0:00:02.10,Default,,0000,0000,0000,,Old, but fine\r\n")
            << QList<CaptionCue>{cue(1'000'000, 2'100'000, "Old, but fine")};
    }
    void readsCues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<CaptionCue>, expected);
        const Captions captions = SubtitleFileReader::read(file);
        // Compared as text first for a readable failure; the comparison of the cues themselves
        // then covers whatever the text form omits.
        QCOMPARE(described(captions.cues), described(expected));
        QCOMPARE(captions.cues, expected);
    }

    // An ASS script is kept whole and unchanged beside its cues. For the other formats the field
    // stays empty, which lets a caller tell them apart.
    void keepsAssScriptForAssOnly()
    {
        const QString ass = u8(assFile);
        QCOMPARE(SubtitleFileReader::parse(ass).assScript, ass);
        QVERIFY(SubtitleFileReader::parse(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nx\n")).assScript.isEmpty());
        QVERIFY(
            SubtitleFileReader::parse(QStringLiteral("WEBVTT\n\n00:01.000 --> 00:02.000\nx\n")).assScript.isEmpty());
    }

    void decodesUtf16WithBom_data()
    {
        QTest::addColumn<QString>("text");
        // The emoji needs two 16-bit units in UTF-16, so it checks that surrogate pairs survive in
        // both byte orders.
        QTest::newRow("SRT") << u8("1\r\n00:00:01,000 --> 00:00:02,000\r\nGrüße, 東京 😀\r\n");
        QTest::newRow("WebVTT") << u8("WEBVTT\n\n00:01.000 --> 00:02.000\n<i>Grüße</i>\n");
        QTest::newRow("ASS") << u8(assFile);
    }
    void decodesUtf16WithBom()
    {
        QFETCH(QString, text);
        const Captions fromUtf8 = SubtitleFileReader::read(text.toUtf8());
        // Equality with the original text also proves that the byte order mark is removed and that
        // line ends are left alone by decoding.
        QCOMPARE(SubtitleFileReader::decode(encoded(text, QStringConverter::Utf16LE)), text);
        QCOMPARE(SubtitleFileReader::decode(encoded(text, QStringConverter::Utf16BE)), text);
        QCOMPARE(SubtitleFileReader::read(encoded(text, QStringConverter::Utf16LE)).cues, fromUtf8.cues);
        QCOMPARE(SubtitleFileReader::read(encoded(text, QStringConverter::Utf16BE)).cues, fromUtf8.cues);
        QCOMPARE(SubtitleFileReader::read(encoded(text, QStringConverter::Utf8)).cues, fromUtf8.cues);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString srt = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nGrüße\n");
        // Latin-1 stores ü and ß as single bytes that form no valid UTF-8 sequence, so the file is
        // refused rather than read with damaged letters.
        QTest::newRow("Latin-1") << srt.toLatin1() << notText;
        QTest::newRow("Windows-1252 quotes") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\x93hi\x94\n") << notText;
        QByteArray utf16NoBom = encoded(srt, QStringConverter::Utf16LE).mid(2);
        QTest::newRow("UTF-16 LE without BOM") << utf16NoBom << notText;
        QTest::newRow("UTF-16 BE without BOM") << encoded(srt, QStringConverter::Utf16BE).mid(2) << notText;
        // After the little-endian mark come one full unit and a lone byte, half a unit that cannot
        // be decoded.
        QTest::newRow("odd UTF-16") << QByteArray::fromHex("fffe610062") << notText;
        QTest::newRow("binary") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << notText;
        // 0xC3 opens a two-byte character whose second byte never comes.
        QTest::newRow("UTF-8 cut off") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nGr\xC3") << notText;
        // Emptiness is judged after decoding, so a lone byte order mark or bare whitespace counts
        // as empty instead of as an unknown format.
        QTest::newRow("nothing") << QByteArray() << empty;
        QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << empty;
        QTest::newRow("whitespace") << QByteArray(" \r\n\t\n") << empty;
        QTest::newRow("UTF-16 whitespace") << encoded(QStringLiteral("\n \n"), QStringConverter::Utf16LE) << empty;
        QTest::newRow("prose") << QByteArray("Dear diary,\ntoday nothing happened.\n") << notSubtitles;
        // The format is recognised here, but its single cue ends before it starts and is dropped.
        // That leaves no captions, which earns a different message from prose.
        QTest::newRow("SRT of backwards cues") << QByteArray("1\n00:00:02,000 --> 00:00:01,000\nx\n") << noCaptions;
        QTest::newRow("WebVTT header only") << QByteArray("WEBVTT\n\nNOTE nothing yet\n") << noCaptions;
        QTest::newRow("ASS without Dialogue")
            << QByteArray("[Script Info]\nTitle: x\n\n[Events]\nFormat: Layer, Start, End, Text\n"
                          "Comment: 0,0:00:01.00,0:00:02.00,x\n")
            << noCaptions;
    }
    void refuses()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QCOMPARE(refusal(file), message);
    }

    void plain_data()
    {
        QTest::addColumn<QString>("ass");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain words") << u8("Grüße") << u8("Grüße");
        QTest::newRow("blocks go") << u8("{\\an8}{\\i1}Up{\\i0} {comment}here") << u8("Up here");
        // Both break forms become a real newline and the hard space becomes an ordinary one.
        QTest::newRow("breaks and hard space") << u8("a\\Nb\\nc\\hd") << u8("a\nb\nc d");
        // Without a closing brace there is no block, so the rest of the text must not be
        // swallowed.
        QTest::newRow("unclosed brace stays") << u8("a {b") << u8("a {b");
        QTest::newRow("other backslashes stay") << u8("C:\\x") << u8("C:\\x");
    }
    void plain()
    {
        QFETCH(QString, ass);
        QFETCH(QString, expected);
        QCOMPARE(CaptionText::plain(ass), expected);
    }

    void styledOnly_data()
    {
        QTest::addColumn<QString>("ass");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no blocks") << u8("a\\Nb") << u8("a\\Nb");
        QTest::newRow("style tags stay") << u8("{\\i1}a{\\i0}{\\b1\\u1\\s1}b{\\b0\\u0\\s0}")
                                         << u8("{\\i1}a{\\i0}{\\b1\\u1\\s1}b{\\b0\\u0\\s0}");
        // Tags that place, colour or size the text are removed, and a block left with no tags
        // disappears together with its braces.
        QTest::newRow("placing, colour, font go")
            << u8("{\\an8\\pos(10,20)}{\\c&H0000FF&\\fs40\\fnArial}top\\Nline") << u8("top\\Nline");
        QTest::newRow("mixed block keeps its style") << u8("{\\an8\\i1\\move(0,0,10,10)\\b1}x") << u8("{\\i1\\b1}x");
        // The whole \t(...) goes, including the \i1 inside its parentheses; keeping that would
        // turn an animated change into a permanent one.
        QTest::newRow("animation holding a style tag goes") << u8("{\\t(0,500,\\i1)}x") << u8("x");
        // Only the values 0 and 1 count as style switches, so a weight such as \b700, a bare \i
        // and the reset \r are dropped.
        QTest::newRow("weights and resets go") << u8("{\\b700}{\\i}{\\r}x") << u8("x");
        QTest::newRow("comment goes") << u8("a{just a note}b") << u8("ab");
        QTest::newRow("font tag does not pass for underline") << u8("{\\fn1\\u1}x") << u8("{\\u1}x");
    }
    void styledOnly()
    {
        QFETCH(QString, ass);
        QFETCH(QString, expected);
        QCOMPARE(CaptionText::styledOnly(ass), expected);
    }
};

// Nothing here draws, so a core application without a GUI platform is enough.
QTEST_GUILESS_MAIN(TestSubtitleFileReader)
#include "tst_subtitle_file_reader.moc"
