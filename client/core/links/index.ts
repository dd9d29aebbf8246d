export { isWebAddress, linkParts, OUTSIDE_LINK, webAddress, type TextPart } from './links'
export { default as OutsideLink } from './OutsideLink.vue'
export { default as LinkedText } from './LinkedText.vue'
export { followInApp, inAppTarget } from './inAppLink'
