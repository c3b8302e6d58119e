#include "data/probe/subtitle_file_reader.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

using std::chrono::microseconds;

namespace {

// [h:]mm:ss followed by ',' or '.' and a fraction. The fraction is read as the decimal it is, so
// that "1,5" is half a second and ASS's hundredths come out right as well.
const QString timePattern = QStringLiteral(R"((?:(\d{1,4}):)?(\d{1,2}):(\d{1,2})[,.](\d{1,9}))");

microseconds timeOf(const QRegularExpressionMatch &m, int first)
{
    const qint64 hours = m.captured(first).toLongLong();
    const qint64 minutes = m.captured(first + 1).toLongLong();
    const qint64 seconds = m.captured(first + 2).toLongLong();
    const QString fraction = m.captured(first + 3).left(6).leftJustified(6, QLatin1Char('0'));
    return microseconds(((hours * 60 + minutes) * 60 + seconds) * 1'000'000 + fraction.toLongLong());
}

// "start --> end", and for WebVTT the cue settings after it, which are not used.
struct Timing {
    microseconds start;
    microseconds end;
};

std::optional<Timing> timingOf(const QString &line)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*%1\s*-->\s*%1(?:\s.*)?$)").arg(timePattern));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    return Timing{timeOf(m, 1), timeOf(m, 5)};
}

bool blank(const QString &line)
{
    return line.trimmed().isEmpty();
}

QStringList linesOf(const QString &text)
{
    QString normalized = text;
    if (normalized.startsWith(QChar(0xFEFF))) normalized.remove(0, 1);
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

QString assColour(const QString &rrggbb)
{
    const QString hex = rrggbb.toUpper();
    return QStringLiteral("{\\c&H%1%2%3&}").arg(hex.mid(4, 2), hex.mid(2, 2), hex.left(2));
}

// Translates an SRT or WebVTT cue's text to the renderer's markup. `fonts` holds the colour each
// open <font> set, so that closing one brings back the colour around it.
class CueMarkup {
public:
    explicit CueMarkup(bool webVtt) : m_webVtt(webVtt) {}

    QString translate(const QStringList &lines)
    {
        QStringList out;
        for (const QString &line : lines)
            out << translateLine(line);
        return out.join(QStringLiteral("\\N"));
    }

private:
    QString translateLine(const QString &line)
    {
        static const QRegularExpression tag(QStringLiteral(R"(<(/?)([A-Za-z0-9][^<>]*)>)"));
        QString out;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == QLatin1Char('{')) {
                // Blocks such as "{\an8}" are meant for the renderer and stay. The renderer hides
                // whatever else stands in braces, so those braces go and their words are shown.
                const qsizetype close = line.indexOf(QLatin1Char('}'), i + 1);
                if (close > i + 1 && line[i + 1] == QLatin1Char('\\')) {
                    out += line.sliced(i, close - i + 1);
                    i = close;
                }
                continue;
            }
            if (c == QLatin1Char('}')) continue;
            if (c == QLatin1Char('<')) {
                const QRegularExpressionMatch m =
                    tag.match(line, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (m.hasMatch()) {
                    out += translateTag(!m.captured(1).isEmpty(), m.captured(2));
                    i += m.capturedLength() - 1;
                    continue;
                }
            }
            if (c == QLatin1Char('&') && m_webVtt) {
                if (const auto entity = entityAt(line, i)) {
                    out += entity->first;
                    i += entity->second - 1;
                    continue;
                }
            }
            out += c;
        }
        return out.trimmed();
    }

    // Italic, bold, underline and strike-out become the renderer's own tags and a <font color>
    // its colour; every other tag (voices, classes, timestamps, ruby, language) goes, its words kept.
    QString translateTag(bool closing, const QString &body)
    {
        static const QRegularExpression nameEnd(QStringLiteral(R"([\s.])"));
        const QString name = body.section(nameEnd, 0, 0).toLower();
        if (name == QLatin1String("i") || name == QLatin1String("b") || name == QLatin1String("u") ||
            name == QLatin1String("s"))
            return QStringLiteral("{\\%1%2}").arg(name, closing ? QStringLiteral("0") : QStringLiteral("1"));
        if (name != QLatin1String("font")) return {};
        const std::optional<QString> outer = m_fonts.isEmpty() ? std::nullopt : m_fonts.last();
        if (closing) {
            if (m_fonts.isEmpty()) return {};
            const std::optional<QString> closed = m_fonts.takeLast();
            const std::optional<QString> around = m_fonts.isEmpty() ? std::nullopt : m_fonts.last();
            if (closed == around) return {};
            return around ? assColour(*around) : QStringLiteral("{\\c}");
        }
        static const QRegularExpression colour(QStringLiteral(R"(color\s*=\s*["']?#([0-9a-fA-F]{6})\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = colour.match(body);
        if (!m.hasMatch()) {
            // A font tag naming a face, a size or a colour by name changes nothing drawn.
            m_fonts << outer;
            return {};
        }
        m_fonts << m.captured(1);
        return assColour(m.captured(1));
    }

    // The WebVTT character reference starting at `at`, and how long it is.
    static std::optional<std::pair<QString, qsizetype>> entityAt(const QString &line, qsizetype at)
    {
        static const QList<std::pair<QString, QString>> entities{
            {QStringLiteral("&amp;"), QStringLiteral("&")},    {QStringLiteral("&lt;"), QStringLiteral("<")},
            {QStringLiteral("&gt;"), QStringLiteral(">")},     {QStringLiteral("&nbsp;"), QStringLiteral("\\h")},
            {QStringLiteral("&lrm;"), QString(QChar(0x200E))}, {QStringLiteral("&rlm;"), QString(QChar(0x200F))},
            {QStringLiteral("&quot;"), QStringLiteral("\"")},  {QStringLiteral("&apos;"), QStringLiteral("'")}};
        for (const auto &[name, value] : entities)
            if (QStringView(line).sliced(at).startsWith(name)) return std::pair{value, name.size()};
        return std::nullopt;
    }

    bool m_webVtt;
    QList<std::optional<QString>> m_fonts;
};

// SRT: each timing line starts a cue and the lines after it, up to a blank one, are its text. The
// numbers before timing lines are not needed, so missing or garbled ones do no harm.
std::optional<QList<CaptionCue>> srtCues(const QStringList &lines)
{
    QList<CaptionCue> cues;
    QList<QStringList> texts;
    bool inCue = false;
    bool anyTiming = false;
    static const QRegularExpression number(QStringLiteral(R"(^\s*\d+\s*$)"));
    for (const QString &line : lines) {
        if (const auto timing = timingOf(line)) {
            // A cue's number with no blank line before it belongs to the next cue, not to the text.
            if (inCue && !texts.last().isEmpty() && number.match(texts.last().last()).hasMatch())
                texts.last().removeLast();
            cues << CaptionCue{timing->start, timing->end, {}};
            texts << QStringList();
            inCue = true;
            anyTiming = true;
        } else if (blank(line)) {
            inCue = false;
        } else if (inCue) {
            texts.last() << line;
        }
    }
    if (!anyTiming) return std::nullopt;
    for (qsizetype i = 0; i < cues.size(); ++i)
        cues[i].text = CueMarkup(false).translate(texts[i]);
    return cues;
}

bool startsBlock(const QString &line, QLatin1String keyword)
{
    return line.startsWith(keyword) && (line.size() == keyword.size() || line[keyword.size()].isSpace());
}

// WebVTT: blocks between blank lines after the header; comments, styles and regions are skipped,
// and a cue may have a name on the line before its timing.
QList<CaptionCue> webVttCues(const QStringList &lines)
{
    QList<CaptionCue> cues;
    qsizetype at = 0;
    // The header runs to the first blank line.
    while (at < lines.size() && !blank(lines[at]))
        ++at;
    while (at < lines.size()) {
        while (at < lines.size() && blank(lines[at]))
            ++at;
        QStringList block;
        while (at < lines.size() && !blank(lines[at]))
            block << lines[at++];
        if (block.isEmpty()) break;
        if (startsBlock(block.first(), QLatin1String("NOTE")) || startsBlock(block.first(), QLatin1String("STYLE")) ||
            startsBlock(block.first(), QLatin1String("REGION")))
            continue;
        qsizetype timingLine = block.first().contains(QLatin1String("-->")) ? 0 : 1;
        const auto timing = timingLine < block.size() ? timingOf(block[timingLine]) : std::nullopt;
        if (!timing) continue;
        cues << CaptionCue{timing->start, timing->end, CueMarkup(true).translate(block.mid(timingLine + 1))};
    }
    return cues;
}

bool isAss(const QStringList &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        const QString t = line.trimmed();
        return t.compare(QLatin1String("[Script Info]"), Qt::CaseInsensitive) == 0 ||
               t.compare(QLatin1String("[Events]"), Qt::CaseInsensitive) == 0;
    });
}

std::optional<microseconds> assTimeOf(const QString &field)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,4}):(\d{1,2}):(\d{1,2})[.:](\d{1,9})\s*$)"));
    const QRegularExpressionMatch m = re.match(field);
    if (!m.hasMatch()) return std::nullopt;
    return timeOf(m, 1);
}

// ASS/SSA: the Dialogue lines of [Events], their columns named by its Format line. The text is
// the last column and may hold commas; it already is the renderer's markup.
QList<CaptionCue> assCues(const QStringList &lines)
{
    // What both ASS and SSA write when a file leaves the Format line out.
    QStringList format{QStringLiteral("layer"),   QStringLiteral("start"),   QStringLiteral("end"),
                       QStringLiteral("style"),   QStringLiteral("name"),    QStringLiteral("marginl"),
                       QStringLiteral("marginr"), QStringLiteral("marginv"), QStringLiteral("effect"),
                       QStringLiteral("text")};
    QList<CaptionCue> cues;
    bool inEvents = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            inEvents = t.compare(QLatin1String("[Events]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inEvents) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString rest = line.mid(colon + 1);
        if (key == QLatin1String("format")) {
            format.clear();
            for (const QString &column : rest.split(QLatin1Char(',')))
                format << column.trimmed().toLower();
            continue;
        }
        if (key != QLatin1String("dialogue")) continue;
        const qsizetype startColumn = format.indexOf(QLatin1String("start"));
        const qsizetype endColumn = format.indexOf(QLatin1String("end"));
        const qsizetype textColumn = format.size() - 1;
        if (startColumn < 0 || endColumn < 0 || format.last() != QLatin1String("text")) continue;
        QStringList fields;
        qsizetype from = 0;
        for (qsizetype column = 0; column < textColumn; ++column) {
            const qsizetype comma = rest.indexOf(QLatin1Char(','), from);
            if (comma < 0) break;
            fields << rest.mid(from, comma - from);
            from = comma + 1;
        }
        if (fields.size() < textColumn) continue;
        const auto start = assTimeOf(fields[startColumn]);
        const auto end = assTimeOf(fields[endColumn]);
        if (!start || !end) continue;
        cues << CaptionCue{*start, *end, rest.mid(from)};
    }
    return cues;
}

} // namespace

QString SubtitleFileReader::decode(const QByteArray &bytes)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    // Stateless, so that a sequence cut off at the end of the file counts as an error too.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // UTF-16 without a byte order mark reads as valid UTF-8 full of NULs; no text file holds one.
    // The decoder lets a lone byte after the last UTF-16 unit pass, so that is checked here.
    const bool cutOff = encoding != QStringConverter::Utf8 && bytes.size() % 2 != 0;
    if (decoder.hasError() || cutOff || text.contains(QChar(0)))
        throw CaptionException(tr("This subtitle file is not in UTF-8 or UTF-16 text. Save it as UTF-8 in your "
                                  "subtitle editor and choose it again."));
    if (text.trimmed().isEmpty()) throw CaptionException(tr("This subtitle file is empty."));
    return text;
}

Captions SubtitleFileReader::parse(const QString &text)
{
    const QStringList lines = linesOf(text);
    if (std::all_of(lines.cbegin(), lines.cend(), blank)) throw CaptionException(tr("This subtitle file is empty."));

    Captions captions;
    const auto firstLine = std::find_if_not(lines.cbegin(), lines.cend(), blank);
    if (firstLine->trimmed().startsWith(QLatin1String("WEBVTT"))) {
        captions.cues = webVttCues(lines);
    } else if (isAss(lines)) {
        captions.cues = assCues(lines);
        captions.assScript = text;
    } else if (const auto cues = srtCues(lines)) {
        captions.cues = *cues;
    } else {
        throw CaptionException(tr("This file is not a subtitle file (SRT, WebVTT or ASS)."));
    }

    captions.cues.removeIf([](const CaptionCue &cue) { return cue.end <= cue.start; });
    if (captions.cues.isEmpty()) throw CaptionException(tr("This subtitle file holds no captions."));
    std::stable_sort(captions.cues.begin(), captions.cues.end(),
                     [](const CaptionCue &a, const CaptionCue &b) { return a.start < b.start; });
    return captions;
}

Captions SubtitleFileReader::read(const QByteArray &bytes)
{
    return parse(decode(bytes));
}
