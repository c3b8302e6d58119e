#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"

#include <QList>
#include <QWidget>

class PageFrame;
class SplitMethodCard;

// Where the clips are going: one card per preset with its limits, and "Custom" for choosing
// every setting. A card sets the preset's frame and longest clip, then the split screen follows.
class PresetScreen : public QWidget {
    Q_OBJECT
public:
    explicit PresetScreen(const ScreenContext &context, QWidget *parent = nullptr);

    PageFrame *frame() const { return m_frame; }
    // The cards in order, "Custom" last.
    QList<SplitMethodCard *> cards() const { return m_cards; }

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

private:
    ScreenContext m_context;
    PageFrame *m_frame = nullptr;
    QList<SplitMethodCard *> m_cards;
};
