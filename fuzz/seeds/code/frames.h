#ifndef PIXTRATE_FRAMES_H
#define PIXTRATE_FRAMES_H

#include <stdint.h>
#include <avr/pgmspace.h>

#define imageData_0_unpacked_size 7
static const uint8_t PROGMEM imageData_0[] = {
 0x00, 0xC5, 0xA1, 0x07, 0x00, 0x06, 0x00, 0x04, 0x00, 0x80, 0x00,
 0x00
};

#define imageData_1_unpacked_size 7
static const uint8_t PROGMEM imageData_1[] = {
 0x00, 0xC5, 0xA1, 0x07, 0x00, 0x06, 0x00, 0x04, 0x00, 0x00, 0x00,
 0x01
};

#define imageData_frame_count 2
static const uint8_t *const imageData_frames[] PROGMEM = {
 imageData_0,
 imageData_1
};
static const uint16_t PROGMEM imageData_delays_ms[] = {
 100, 300
};

#endif /* PIXTRATE_FRAMES_H */
