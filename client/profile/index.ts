// What other areas may use from the profile area: the tab bar under a page header.
export { default as PageTabs } from './components/PageTabs.vue'
