#pragma once

#include "data/run/hardware_accel_detector.h"

#include <QPromise>

#include <memory>

// An encoder detection whose answer a test gives, at once or when it chooses.
class ControlledEncoderDetector : public HardwareAccelDetector {
public:
    explicit ControlledEncoderDetector(QString answer = QStringLiteral("libx264"));
    ~ControlledEncoderDetector() override;

    // When set, detectVideoEncoder() stays pending until answerNow().
    bool holdAnswer = false;
    int calls = 0;

    QFuture<QString> detectVideoEncoder() override;
    void answerNow();
    void setAnswer(QString answer) { m_answer = std::move(answer); }
    bool isPending() const { return m_pending != nullptr; }

private:
    QString m_answer;
    std::unique_ptr<QPromise<QString>> m_pending;
};
